// Seeded mutations of the game's own data: scenes, templates, controllers,
// clips, the sound list and the build list. Each variant must either load or
// fail with an error line; none may crash (the sanitizers watch every one).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/data/resources.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using eng::Json;

namespace {

// Reads in binary, so the bytes written back after a variant are the ones that were there. A file
// that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Values that broke loaders before: too large, not finite in float, wrong shape or type.
Json hostileValue(std::mt19937& rng) {
    // Each text is valid JSON, so the parse below does not throw. The numbers sit at type limits:
    // 4294967297 is 2^32 + 1 and becomes 1 when cut to 32 bits, -2147483649 is one below the
    // smallest int, and 3.4e38 still fits a float while 1e39 does not.
    static const char* texts[] = {"1e39", "-1", "4294967297", "1e30", "-2147483649", "\"\"", "\"x\"", "null", "[]", "{}",
                                  "[0, 0]", "[1, \"x\", 2]", "true", "\"@/\"", "\"@/Nope\"", "3.4e38", "-3.4e38",
                                  "[1e39, 0, 0]", "\"@template:Nope\"", "0", "1.5", "2147483647", "[[[[]]]]"};
    return Json::parse(texts[rng() % std::size(texts)]);
}

// Every node of the document, so one can be picked at random.
void collect(Json& j, std::vector<Json*>& out) {
    // The pointers hold only until the tree is changed, so mutate uses just one of them and makes
    // a single edit.
    out.push_back(&j);
    if (j.is_object() || j.is_array())
        for (auto& v : j) collect(v, out);
}

std::string mutate(const std::string& text, std::mt19937& rng) {
    // Two in ten variants damage the text, three put in a hostile value, and each of the other
    // five kinds gets one in ten.
    int kind = static_cast<int>(rng() % 10);
    if (kind < 2) {  // damage the text itself
        std::string t = text;
        if (t.empty()) return "{";
        // at is less than the size, so cutting there removes at least one character.
        size_t at = rng() % t.size();
        switch (rng() % 3) {
            case 0: return t.substr(0, at);
            case 1: t.insert(at, 1, '\0'); return t;
            default: t[at] = static_cast<char>(rng() % 256); return t;
        }
    }
    // With exceptions turned off, a text that does not parse gives a discarded value, and the text
    // is returned unchanged.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return text;
    std::vector<Json*> nodes;
    collect(doc, nodes);
    // The root is among the nodes, so the edit may replace the whole document.
    Json* n = nodes[rng() % nodes.size()];
    switch (kind) {
        case 2:
        case 3:
        case 4: *n = hostileValue(rng); break;
        case 5:  // drop a key or an entry
            // A plain value or an empty container has nothing to drop and stays as it is.
            if (n->is_object() && !n->empty()) {
                auto it = n->begin();
                std::advance(it, static_cast<long>(rng() % n->size()));
                n->erase(it.key());
            } else if (n->is_array() && !n->empty()) {
                n->erase(n->begin() + static_cast<long>(rng() % n->size()));
            }
            break;
        case 6:  // make an array much longer (moves every element in memory)
            if (n->is_array() && !n->empty()) {
                // Copied first, because push_back may move the elements and a reference to the
                // first would then dangle. An array of 1 entry grows to 21.
                Json first = (*n)[0];
                for (int i = 0; i < 20; ++i) n->push_back(first);
            } else {
                *n = hostileValue(rng);
            }
            break;
        case 7:  // a deep chain of children
        {
            Json deep = Json::object({{"name", "Leaf"}});
            // Wraps the leaf in 400 parents, one inside the other, so loaders that recurse into
            // children go that deep.
            for (int i = 0; i < 400; ++i) deep = Json::object({{"name", "N"}, {"children", Json::array({deep})}});
            if (n->is_array()) n->push_back(deep);
            else if (n->is_object()) (*n)["children"] = Json::array({deep});
            break;
        }
        case 8:  // a number nudged far out
            // 2.5 becomes 2.5e30, which a float still holds but an int does not; a value of 1e10
            // becomes 1e40, beyond float as well.
            if (n->is_number()) *n = n->get<double>() * 1e30;
            else *n = hostileValue(rng);
            break;
        default:  // an unknown key
            if (n->is_object()) (*n)["bogus"] = 1;
            else *n = hostileValue(rng);
            break;
    }
    return doc.dump();
}

// Works on a copy of the game's data in a temporary directory, so the damaged files never replace
// the real ones.
class DataMutations : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brawler-mutations-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(BRAWLER_ASSETS_DIR, dir, fs::copy_options::recursive);
        // Paths are kept relative to the copy, because exercise() tells the kind of a file from
        // the first part of its path.
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(fs::relative(e.path(), dir));
        // Directory order is not specified; sorting makes the same random number pick the same
        // file on each run.
        std::sort(files.begin(), files.end());
    }
    void TearDown() override { fs::remove_all(dir); }
    // Without this, a loader could answer from an earlier variant and never read the damaged file.
    static void clearCaches() {
        eng::Resources::clearCache();
        eng::AudioClip::clearCache();
        eng::AnimationClip::clearCache();
        eng::AnimatorController::clearCache();
    }
    fs::path dir;
    std::vector<fs::path> files;
};

// What a file of each kind is loaded by; false and an error when it cannot be.
bool exercise(test::TestWorld& w, const fs::path& rel, std::string& err) {
    // For anim/clips/Run.json, top is "anim" and name below is "clips/Run"; the clip branch cuts
    // off "anim/clips" instead and loads "Run".
    std::string top = rel.begin()->string();
    std::string stem = rel.stem().string();
    fs::path noExt = rel;
    noExt.replace_extension();
    if (rel == "build.json") {
        eng::Runtime rt;
        return !rt.buildScenes().empty() || !(err = "empty build list").empty();
    }
    if (top == "scenes") {
        bool ok = w.rt().loadSceneNow(stem, &err);
        // Runs a few frames, since bad values may do harm only once the loaded objects are
        // updated.
        if (ok) w.step(3);
        return ok;
    }
    if (top == "audio") {
        for (const char* name : {"ButtonClick", "LevelComplete", "GameOver"}) eng::AudioClip::loadResource(name, err);
        return err.empty();
    }
    std::string name = fs::relative(noExt, top).generic_string();
    if (top == "anim") {
        if (rel.begin() != rel.end() && std::next(rel.begin())->string() == "clips")
            return eng::AnimationClip::loadResource(fs::relative(noExt, "anim/clips").generic_string(), err) != nullptr;
        return eng::AnimatorController::loadResource(name, err) != nullptr;
    }
    if (top == "resources") {
        auto t = eng::Resources::loadTemplate(name, err);
        if (!t) return false;
        eng::SceneObject* o = t->instantiate();
        if (!o) return !(err = "not instantiated").empty();
        w.step(2);
        eng::SceneObject::destroy(o);
        // One more frame after the destroy, so that the time after the object's removal is tried
        // too.
        w.step();
        return true;
    }
    // Files of other kinds have no loader here and count as loaded.
    return true;
}

TEST_F(DataMutations, EveryVariantLoadsOrFailsWithAnErrorLine) {
    // Also makes sure that the modulo below does not divide by zero.
    ASSERT_GT(files.size(), 20u) << "the game's data was not found";
    eng::Assets::setRoot(dir.string());
    std::mt19937 rng(20240917);
    constexpr int Variants = 300;
    const auto budget = std::chrono::seconds(60);  // a bound, not a target: the run takes a few seconds
    auto start = std::chrono::steady_clock::now();
    int failed = 0, loaded = 0;
    // On a slow machine the time budget ends the loop early, and the test is then judged on the
    // variants it got through.
    for (int i = 0; i < Variants && std::chrono::steady_clock::now() - start < budget; ++i) {
        const fs::path& rel = files[rng() % files.size()];
        std::string original = readFile(dir / rel);
        std::string variant = mutate(original, rng);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is loaded.
        std::ofstream(dir / rel, std::ios::binary | std::ios::trunc) << variant;
        clearCaches();
        bool ok;
        std::string err;
        {
            // Seeded with the variant's number, so that a failing variant runs in the same world
            // again.
            test::TestWorld w(static_cast<uint64_t>(i));
            eng::Assets::setRoot(dir.string());
            ok = exercise(w, rel, err);
            if (!ok) {
                // An error may come back through err or through the world's own error list; a
                // failure that leaves both empty is what this test looks for.
                EXPECT_TRUE(!err.empty() || !w.errors().empty()) << rel << " variant " << i << " failed without a word";
            }
        }
        (ok ? loaded : failed)++;
        // Puts the file back, so that each variant has exactly one damaged file.
        std::ofstream(dir / rel, std::ios::binary | std::ios::trunc) << original;
    }
    clearCaches();
    // Points the assets back to the real data before TearDown deletes the copy, for tests that run
    // later in this process.
    eng::Assets::setRoot(BRAWLER_ASSETS_DIR);
    EXPECT_GT(failed, 0) << "the mutations should break some loads";
    std::printf("mutations: %d loaded, %d refused\n", loaded, failed);
}

}  // namespace
