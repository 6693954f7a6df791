// Scenes, templates and resources from JSON, and the errors a bad file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "probes.h"
#include "support/test_world.h"
#include "support/temp_data_folder.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A data folder of its own, written by the test.
class Loading : public ::testing::Test {
protected:
    // The folder is put into use before anything is loaded. The layer index 11 written here is the
    // number the first test expects for "Environment".
    void SetUp() override {
        folder.use();
        fs::create_directories(dir / "resources" / "Units");
        fs::create_directories(dir / "scenes");
        // The engine names no layer but "Default": the data folder names the rest.
        write("physics.json", R"({"layers": [{"name": "Environment", "index": 11}]})");
    }
    // The cache is shared by all tests, so a template or record kept from one test's folder could
    // otherwise answer for a file of the same name in the next.
    void TearDown() override { Resources::clearCache(); }
    void write(const std::string& rel, const std::string& text) { folder.write(rel, text); }
    // Order matters here: dir is initialised from folder, so folder has to be declared first.
    test::TempDataFolder folder{"load", false};
    fs::path dir = folder.path();
    test::TestWorld w;
};

// Settings refers to "Spot", a child listed after it, and to "Other", a later root. Neither exists
// when the fields are read, so references can be resolved only after the whole tree is built.
const char* kScene = R"({"objects": [
  {"name": "Level", "tag": "Finish", "layer": "Environment", "position": [1, 2, 3],
   "components": [{"type": "Settings", "speed": 2.5, "lives": 7, "flag": true, "title": "走吧",
                   "offset": [1, 0, -1], "tint": "#ff000080", "mood": "Angry", "steps": [0.1, 0.2],
                   "inner": {"count": 4, "label": "x"}, "inners": [{"count": 1}, {"count": 2}],
                   "target": "@/Level/Spot", "receiver": "@/Level/Spot:Receiver", "weakTarget": "@/Other"}],
   "children": [{"name": "Spot", "active": false, "components": [{"type": "Receiver"}]}]},
  {"name": "Other"}
]})";

}  // namespace

TEST_F(Loading, ReadsEveryKindOfFieldAndResolvesReferences) {
    ASSERT_TRUE(w.loadSceneJson(kScene, "Test"));
    auto* level = w.find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->tag(), "Finish");
    EXPECT_EQ(level->layer(), 11);
    EXPECT_EQ(level->transform().position(), Vec3(1, 2, 3));
    auto* s = level->getComponent<probe::Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->lives, 7);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->title, "走吧");
    EXPECT_EQ(s->offset, Vec3(1, 0, -1));
    EXPECT_FLOAT_EQ(s->tint.r, 1.f);
    // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(s->tint.a, 128.f / 255.f, 1e-6);
    EXPECT_EQ(s->mood, probe::Mood::Angry);
    EXPECT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->inner.count, 4);
    ASSERT_EQ(s->inners.size(), 2u);
    EXPECT_EQ(s->inners[1].count, 2);
    auto* spot = level->findChild("Spot");
    EXPECT_EQ(s->target, spot);
    // Spot is inactive, yet the references to it and to its Receiver still resolve.
    EXPECT_FALSE(spot->activeSelf());
    EXPECT_EQ(s->receiver, spot->getComponent<probe::Receiver>());
    EXPECT_EQ(s->weakTarget.get(), w.find("Other"));
    EXPECT_EQ(w.rt().activeSceneName(), "Test");
}

TEST_F(Loading, ErrorsNameTheFileTheObjectAndTheFieldAndChangeNothing) {
    // A good scene runs first, so each bad load has something it could damage: its object, its
    // name and the object count are checked afterwards.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "Keep", "components": [{"type": "Receiver"}]}]})", "Good"));
    struct Case {
        const char* what;
        const char* json;
        std::vector<const char*> mustName;
    };
    // The fragments pin down how an error is put together: scene name, path of the object such as
    // /A/B, component and field such as Settings.lives, and then what was found. Only fragments
    // are compared, so the wording between them may change.
    const Case cases[] = {
        {"malformed JSON", R"({"objects": [ {"name": "A", )", {"Bad", "malformed JSON"}},
        {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         {"Bad", "/A/B", "unknown component type \"Nope\""}},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "sped": 1}]}]})",
         {"Bad", "/A", "Settings", "unknown field \"sped\""}},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "lives": "many"}]}]})",
         {"Bad", "/A", "Settings.lives", "expected an integer"}},
        {"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "mood": "Grumpy"}]}]})",
         {"Settings.mood", "Grumpy"}},
        {"wrong type in a nested record", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "inners": [{"count": 1}, {"count": true}]}]}]})",
         {"Settings.inners", "[1]", "count"}},
        {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Settings", "target": "@/A/Missing"}]}]})",
         {"Bad", "/A", "Settings.target", "dangling reference \"@/A/Missing\""}},
        {"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", {"/A", "layer", "Lava"}},
        {"unknown key", R"({"objects": [{"name": "A", "compnents": []}]})", {"/A", "compnents"}},
    };
    for (const auto& c : cases) {
        // Returns the error text of a load that is meant to fail; an empty text means that the
        // scene loaded.
        std::string err = w.loadSceneError(c.json, "Bad");
        ASSERT_FALSE(err.empty()) << c.what << " loaded";
        for (const char* frag : c.mustName) EXPECT_NE(err.find(frag), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(w.find("Keep"), nullptr) << c.what << ": the running scene must stay";
        EXPECT_EQ(w.find("A"), nullptr) << c.what << ": nothing of a failed load stays";
        EXPECT_EQ(w.rt().activeSceneName(), "Good");
    }
    // Nine failed loads later there is still just "Keep": partly built objects were removed and
    // not merely hidden from lookup.
    EXPECT_EQ(w.rt().objectCount(), 1u);
}

TEST_F(Loading, SceneLoadKeepsSurvivorsAndDropsTheRest) {
    write("scenes/First.json", R"({"objects": [{"name": "Old"}, {"name": "Keeper", "components": [{"type": "Recorder", "label": "keeper"}]}]})");
    write("scenes/Second.json", R"({"objects": [{"name": "New"}]})");
    write("build.json", R"({"scenes": ["First", "Second"]})");
    ASSERT_TRUE(w.loadScene("First"));
    // Marks Keeper to survive; "Old" is left unmarked as the counterpart that has to go.
    SceneObject::dontDestroyOnLoad(w.find("Keeper"));
    Ref<SceneObject> old(w.find("Old"));
    // Cleared so that the count of "keeper.OnDestroy" below covers the scene change alone.
    probe::journal().clear();
    // Loads by position in the build.json list: First is 0 and Second is 1.
    w.rt().loadScene(1);
    EXPECT_TRUE(old) << "the load happens at the end of the frame";
    w.step();
    EXPECT_FALSE(old);
    EXPECT_NE(w.find("Keeper"), nullptr);
    EXPECT_NE(w.find("New"), nullptr);
    EXPECT_EQ(w.rt().activeSceneName(), "Second");
    EXPECT_EQ(w.rt().activeSceneIndex(), 1);
    // Being present afterwards is not enough, as Keeper could have been destroyed and made again.
    // No OnDestroy entry shows that it is the same component.
    EXPECT_EQ(std::count(probe::journal().begin(), probe::journal().end(), "keeper.OnDestroy"), 0);

    // In the background: done at the end of the next frame.
    auto op = w.rt().loadSceneAsync("First");
    w.step();
    EXPECT_FALSE(op->isDone());
    w.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(w.rt().activeSceneName(), "First");

    // A scene that is not there leaves the current one running.
    w.rt().loadScene("Missing");
    // The request itself reports nothing to the caller; the failure appears in the log once the
    // frame has run.
    w.step();
    EXPECT_EQ(w.rt().activeSceneName(), "First");
    EXPECT_TRUE(w.log().contains("Missing"));
}

TEST_F(Loading, TemplatesInstantiateWithOverridesAndInnerReferences) {
    // The target "@/Graphics" starts at the root of the template, not of the scene, so each
    // instance has to get its own Graphics child.
    write("resources/Units/Thug.json", R"({"object": {"name": "Thug", "tag": "Enemy",
        "components": [{"type": "Settings", "speed": 1, "target": "@/Graphics"}],
        "children": [{"name": "Graphics", "components": [{"type": "Recorder", "label": "gfx"}]}]}})");
    // An override key is a child path, a colon and a component type. With an empty path, as in
    // ":Settings", it means the root. The second entry uses the "@template:" form and has no name,
    // so it keeps "Thug" from the template.
    write("scenes/Arena.json", R"({"objects": [
        {"template": "Units/Thug", "name": "Boss", "position": [5, 0, 0],
         "overrides": {":Settings": {"speed": 4}, "Graphics:Recorder": {"label": "boss"}}},
        {"template": "@template:Units/Thug"}]})");
    ASSERT_TRUE(w.loadScene("Arena"));
    auto* boss = w.find("Boss");
    ASSERT_NE(boss, nullptr);
    auto* s = boss->getComponent<probe::Settings>();
    // The instance's 4 replaces the template's 1, while target, which the override does not
    // mention, keeps the template's reference.
    EXPECT_FLOAT_EQ(s->speed, 4);
    EXPECT_EQ(s->target, boss->findChild("Graphics")) << "template references resolve inside the instance";
    EXPECT_EQ(boss->findChild("Graphics")->getComponent<probe::Recorder>()->label, "boss");
    EXPECT_EQ(boss->transform().position(), Vec3(5, 0, 0));
    auto* plain = w.find("Thug");
    ASSERT_NE(plain, nullptr);
    // With two instances in the scene, this shows that the second did not pick up the first one's
    // Graphics.
    EXPECT_EQ(plain->getComponent<probe::Settings>()->target, plain->findChild("Graphics"));

    auto tpl = Resources::loadTemplate("Units/Thug");
    ASSERT_NE(tpl, nullptr);
    auto* spawned = tpl->instantiate(Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->activeInHierarchy());
    EXPECT_EQ(spawned->transform().position(), Vec3(0, 1, 0));
    // Names come back relative to the resources folder and without the extension, so they can be
    // passed straight to loadTemplate.
    EXPECT_EQ(Resources::list("Units", ".json"), (std::vector<std::string>{"Units/Thug"}));
}

TEST_F(Loading, BrokenTemplateIsAnErrorNotACrash) {
    write("resources/Broken.json", R"({"object": {"name": "B", "components": [{"type": "Settings", "lives": 1.5}]}})");
    // The template contains itself, so building it would never end. Instantiating has to stop at
    // the nesting limit and give null.
    write("resources/Loop.json", R"({"object": {"name": "L", "children": [{"template": "Loop"}]}})");
    auto tpl = Resources::loadTemplate("Broken");
    // Loading succeeds because the text is valid JSON. The fraction in an integer field is found
    // only when the fields are read, during instantiate().
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->instantiate(), nullptr);
    EXPECT_TRUE(w.log().contains("resources/Broken.json: /B: Settings.lives"));
    auto loop = Resources::loadTemplate("Loop");
    EXPECT_EQ(loop->instantiate(), nullptr);
    EXPECT_TRUE(w.log().contains("nest too deep"));
    // A name that climbs out of the resources folder gives null, just as a missing file does.
    EXPECT_EQ(Resources::loadTemplate("../../etc/passwd"), nullptr);
    // Neither failed instantiate() may leave part of its tree behind.
    EXPECT_EQ(w.rt().objectCount(), 0u);
}

TEST_F(Loading, RecordsLoadByName) {
    // A plain struct needs only a static describe() that lists its fields to be read from JSON; it
    // is not a component and is not registered.
    struct Tuning {
        float timeScale = 1;
        int fps = 0;
        static void describe(ClassInfo<Tuning>& c) { c.field("timeScale", &Tuning::timeScale).field("fps", &Tuning::fps); }
    };
    write("resources/Tuning.json", R"({"timeScale": 0.8, "fps": 30})");
    write("resources/BadTuning.json", R"({"timeScale": "slow"})");
    auto t = Resources::loadRecord<Tuning>("Tuning");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->timeScale, 0.8f);
    EXPECT_EQ(t->fps, 30);
    // A wrong field type gives null and not a record half filled with defaults, so a caller has
    // one result to test.
    EXPECT_EQ(Resources::loadRecord<Tuning>("BadTuning"), nullptr);
    EXPECT_TRUE(w.log().contains("BadTuning.json: timeScale"));
    EXPECT_EQ(Resources::loadRecord<Tuning>("Absent"), nullptr);
}

// Numbers that do not fit their field, values that are not finite, and
// shapes that are wrong fail the load with what was found, never wrap,
// round to infinity or reach an undefined conversion.
TEST_F(Loading, NumbersThatDoNotFitTheirFieldAreLoadingErrors) {
    struct Case {
        const char* what;
        const char* fields;  // inside {"type": "Settings", ...}
        std::vector<const char*> mustName;
    };
    // The values sit just past a limit or would turn into something plausible: 4294967297 is 2^32
    // + 1 and would wrap to 1, 2147483648 is one above the largest int, and 18446744073709551615
    // would become -1. 1e39 is above the float maximum of about 3.4e38 and would round to
    // infinity.
    const Case cases[] = {
        {"int above 2^32", R"("lives": 4294967297)", {"Bad", "/A", "Settings.lives", "4294967297 does not fit"}},
        {"int above the int range", R"("lives": 2147483648)", {"Settings.lives", "does not fit"}},
        {"int below the int range", R"("lives": -2147483649)", {"Settings.lives", "does not fit"}},
        {"unsigned 2^64 - 1", R"("lives": 18446744073709551615)", {"Settings.lives", "does not fit"}},
        {"float 1e10 into int", R"("lives": 1e10)", {"Settings.lives", "does not fit"}},
        {"float 1e30 into int", R"("lives": 1e30)", {"Settings.lives", "does not fit"}},
        {"fraction into int", R"("lives": 1.5)", {"Settings.lives", "expected an integer, got 1.5"}},
        {"1e39 into float", R"("speed": 1e39)", {"Settings.speed", "does not fit a float field"}},
        {"-1e39 into float", R"("speed": -1e39)", {"Settings.speed", "does not fit a float field"}},
        {"vector element too big", R"("offset": [0, 1e39, 0])", {"Settings.offset", "[1]", "does not fit"}},
        {"vector too short", R"("offset": [0, 0])", {"Settings.offset", "got an array of 2"}},
        {"vector element not a number", R"("offset": [1, "x", 2])", {"Settings.offset", "[1]: expected a number, got a text"}},
        {"colour of two", R"("tint": [1, 1])", {"Settings.tint", "got an array of 2"}},
        {"enum number not in the table", R"("mood": 7)", {"Settings.mood", "unknown value 7"}},
        {"array element too big", R"("steps": [0, 1e39])", {"Settings.steps", "[1]", "does not fit"}},
        {"nested record int", R"("inner": {"count": 1e30})", {"Settings.inner", "count", "does not fit"}},
        {"flag from a huge integer", R"("flag": "yes")", {"Settings.flag", "expected a flag"}},
    };
    for (const auto& c : cases) {
        // Puts the case's fields into the one component of object "A", so the expected path is /A
        // throughout.
        std::string json = std::string(R"({"objects": [{"name": "A", "components": [{"type": "Settings", )") +
                           c.fields + "}]}]}";
        std::string err = w.loadSceneError(json, "Bad");
        ASSERT_FALSE(err.empty()) << c.what << " loaded";
        for (const char* frag : c.mustName) EXPECT_NE(err.find(frag), std::string::npos) << c.what << ": " << err;
    }
    // None of the refused scenes may leave an object, although "A" was named before its bad field.
    EXPECT_EQ(w.rt().objectCount(), 0u);
}

TEST_F(Loading, NumbersAtTheEdgesOfTheirFieldStillLoad) {
    // Each value is at or just inside its limit. 4294967296 is 2^32, whose low 32 bits are all 0,
    // so a flag read through a 32-bit integer would come out false.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Settings",
        "lives": -2147483648, "speed": 3.4e38, "steps": [2147483647.0, -3.4e38], "mood": 1, "flag": 4294967296}]}]})"));
    auto* s = w.find("A")->getComponent<probe::Settings>();
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(s->lives, -2147483647 - 1);
    EXPECT_FLOAT_EQ(s->speed, 3.4e38f);
    EXPECT_EQ(s->mood, probe::Mood::Angry);
    EXPECT_TRUE(s->flag) << "a large integer is a set flag, not one truncated to 0";
    // A number with a decimal point is accepted for an int field if it is whole and in range,
    // unlike the 1.5 refused in the test above.
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [{"name": "B", "components": [{"type": "Settings", "lives": 2147483647.0}]}]})"));
    EXPECT_EQ(w.find("B")->getComponent<probe::Settings>()->lives, 2147483647);
}

// Values built in code (not parsed) can hold what JSON text cannot.
TEST(FieldReaders, NotFiniteAndOutOfRangeValuesAreRefusedByEveryNumberReader) {
    // The number readers ask for a context, but no value here holds a reference, so both methods
    // are empty.
    struct NoRefs : LoadContext {
        void deferObject(const std::string&, std::function<void(SceneObject*)>) override {}
        SceneObject* currentObject() const override { return nullptr; }
    } ctx;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        Json value;
        const char* mustName;
    };
    const Case floats[] = {{Json(nan), "got NaN"}, {Json(inf), "got infinity"}, {Json(-inf), "got -infinity"},
                           {Json(1e300), "does not fit"}};
    for (const auto& c : floats) {
        // The 7 is a marker: if a refused read still wrote to the field, the comparison below
        // would show it.
        float f = 7;
        std::string err;
        EXPECT_FALSE(readValue(f, c.value, ctx, err)) << c.value;
        EXPECT_NE(err.find(c.mustName), std::string::npos) << err;
        EXPECT_EQ(f, 7) << "a refused value leaves the field alone";
        Vec3 v(1);
        // The bad number stands in the middle, after a good 0. The vector must still be 1, 1, 1,
        // so the elements cannot be written one by one as they are read.
        EXPECT_FALSE(readValue(v, Json::array({0, c.value, 0}), ctx, err));
        EXPECT_EQ(v, Vec3(1));
    }
    double d = 0;
    std::string err;
    EXPECT_TRUE(readValue(d, Json(1e300), ctx, err)) << "a double holds it";
    EXPECT_FALSE(readValue(d, Json(nan), ctx, err));

    // The target is an unsigned byte, range 0 to 255. 256 and -1 are the nearest whole numbers
    // outside it. 255.5 is refused for its fraction, and NaN and infinity count as no integer at
    // all, so those three give the other message.
    const Case ints[] = {{Json(nan), "expected an integer"}, {Json(inf), "expected an integer"}, {Json(256), "does not fit"},
                         {Json(-1), "does not fit"}, {Json(255.5), "expected an integer"}, {Json(1e19), "does not fit"}};
    for (const auto& c : ints) {
        uint8_t b = 9;
        // The text is shared with the checks above, so it is cleared to make sure that a matching
        // message comes from this case.
        err.clear();
        EXPECT_FALSE(readValue(b, c.value, ctx, err)) << c.value;
        EXPECT_NE(err.find(c.mustName), std::string::npos) << c.value << ": " << err;
        EXPECT_EQ(b, 9);
    }
    uint64_t big = 0;
    EXPECT_TRUE(readValue(big, Json(18446744073709551615ull), ctx, err));
    EXPECT_EQ(big, 18446744073709551615ull);
    // The largest 64-bit unsigned value has no exact double and rounds up to 2^64. A range check
    // that compares against that rounded limit with "less or equal" would let 2^64 through, so the
    // limit itself must be excluded.
    EXPECT_FALSE(readValue(big, Json(1.8446744073709552e19), ctx, err)) << "2^64 as a float is one past the range";
    int64_t neg = 0;
    EXPECT_TRUE(readValue(neg, Json(-9.2233720368547758e18), ctx, err));
    // The lower end differs from the upper: -2^63 is exact as a double and is a valid signed
    // value, so it has to be accepted.
    EXPECT_EQ(neg, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(readValue(neg, Json(9.2233720368547758e18), ctx, err)) << "2^63 does not fit a signed 64-bit field";
}

TEST_F(Loading, APlacementThatDoesNotFitIsALoadingError) {
    struct Case {
        const char* what;
        const char* json;
        std::vector<const char*> mustName;
    };
    // Placement keys belong to the object and not to a component, so the error names the object
    // path and the bare key. 4294967296 is 2^32 and would wrap to layer 0 if it were cut to 32
    // bits.
    const Case cases[] = {
        {"position", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})", {"/A", "position", "[0]"}},
        {"scale number", R"({"objects": [{"name": "A", "scale": 1e39}]})", {"/A", "scale", "does not fit"}},
        {"rotation of two", R"({"objects": [{"name": "A", "rotation": [0, 0]}]})", {"/A", "rotation", "got an array of 2"}},
        {"layer too big", R"({"objects": [{"name": "A", "layer": 4294967296}]})", {"/A", "layer"}},
    };
    for (const auto& c : cases) {
        std::string err = w.loadSceneError(c.json, "Bad");
        ASSERT_FALSE(err.empty()) << c.what << " loaded";
        for (const char* frag : c.mustName) EXPECT_NE(err.find(frag), std::string::npos) << c.what << ": " << err;
    }
}

// The parser stops at a NUL byte and would keep the part before it.
TEST_F(Loading, ANulByteAnywhereInAJsonFileIsAnError) {
    const std::string good = R"({"objects": [{"name": "A"}]})";
    // The length 1 is needed: a std::string made from the literal alone would stop at the NUL and
    // be empty. The part before the NUL is a complete scene, so a parser that stops there would
    // report success and lose "B".
    std::string cut = good + std::string("\0", 1) + R"({"objects": [{"name": "B"}]})";
    write("scenes/Nul.json", cut);
    std::string err = w.loadSceneError(cut, "Nul");
    EXPECT_NE(err.find("NUL byte"), std::string::npos) << err;
    // Streaming a std::string writes its full length, NUL included, and binary mode keeps the
    // bytes unchanged.
    std::ofstream(dir / "resources" / "Nul.json", std::ios::binary) << cut;
    std::string why;
    EXPECT_EQ(Resources::loadTemplate("Nul", why), nullptr);
    EXPECT_NE(why.find("resources/Nul.json"), std::string::npos) << why;
    EXPECT_NE(why.find("NUL byte at line 1"), std::string::npos) << why;
}

TEST_F(Loading, ATemplateThatDoesNotParseIsReportedWithTheParseErrorNotAsMissing) {
    write("resources/Units/Broken.json", "{\"object\": {\"name\": \"B\",\n  \"components\": [}}");
    std::string err = w.loadSceneError(R"({"objects": [{"template": "Units/Broken", "name": "X"}]})", "Bad");
    EXPECT_NE(err.find("resources/Units/Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("line 2"), std::string::npos) << "the place of the parse error: " << err;
    // The file exists, so calling the template missing would send the reader to the wrong place.
    // The absent template below gets "no such file" instead.
    EXPECT_EQ(err.find("no template"), std::string::npos) << err;
    err = w.loadSceneError(R"({"objects": [{"template": "Units/Absent", "name": "X"}]})", "Bad");
    EXPECT_NE(err.find("Units/Absent"), std::string::npos) << err;
    EXPECT_NE(err.find("no such file"), std::string::npos) << err;
}

TEST_F(Loading, ABrokenBuildListNamesBuildJsonAndKeepsNoScenes) {
    struct Case {
        const char* text;
        const char* mustName;
    };
    // One bad entry drops the whole list: in the case with the number 3, the valid "Level1" before
    // it is not kept either, so no scene index can shift unnoticed.
    const Case cases[] = {
        {R"({"scenes": "Level1"})", "scenes: expected an array, got a text"},
        {R"({"scenes": []})", "empty"},
        {R"({"scenes": ["Level1", 3]})", "scenes: [1]: expected a text"},
        {R"({"levels": ["Level1"]})", "needs a \"scenes\" list"},
        {R"(["Level1"])", "needs a \"scenes\" list"},
        {"{\"scenes\": [\"Level1\"]\n,", "line 2"},
    };
    for (const auto& c : cases) {
        write("build.json", c.text);
        // A new runtime for each case reads the file just written. The log capture starts after it
        // is built, so the error has to come from the buildScenes() call below.
        Runtime rt;
        LogCapture log;
        EXPECT_TRUE(rt.buildScenes().empty()) << c.text;
        ASSERT_TRUE(log.hasErrors()) << c.text;
        EXPECT_NE(log.errors()[0].find("build.json"), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find(c.mustName), std::string::npos) << log.errors()[0];
    }
}

// A reference inside a record or an array entry of a template survives any
// override of that record or array by the instance: the override replaces the
// memory the reference was queued for.
TEST_F(Loading, TemplateReferencesInsideRecordsAndArraysSurviveOverrides) {
    // "@/" is the root of the template itself, so in an instance it has to become that instance.
    // The three references sit in a record, in an array entry and directly in a field.
    write("resources/Units/Armed.json", R"({"object": {"name": "Armed",
        "components": [{"type": "Armory", "damage": {"inflictor": "@/", "amount": 1},
                        "combo": [{"inflictor": "@/Hand", "amount": 2}], "holder": "@/Hand"}],
        "children": [{"name": "Hand"}]}})");
    struct Case {
        const char* what;
        const char* overrides;
        bool comboKeepsTemplateRef;
    };
    // Nine entries force the one-element array to grow and move its storage, and the empty list
    // removes the entry altogether. In both cases a reference queued for combo[0] has no valid
    // place left to go. The flag is true where the override leaves combo alone.
    const Case cases[] = {
        {"array made longer", R"({":Armory": {"combo": [{"amount": 1}, {"amount": 2}, {"amount": 3}, {"amount": 4},
            {"amount": 5}, {"amount": 6}, {"amount": 7}, {"amount": 8}, {"amount": 9}]}})", false},
        {"array emptied", R"({":Armory": {"combo": []}})", false},
        {"record replaced", R"({":Armory": {"damage": {"amount": 5}}})", true},
        {"reference set to none", R"({":Armory": {"holder": null}})", true},
    };
    for (const auto& c : cases) {
        std::string scene = std::string(R"({"objects": [{"template": "Units/Armed", "name": "Inst", "overrides": )") +
                            c.overrides + "}]}";
        ASSERT_TRUE(w.loadSceneJson(scene, "Arena")) << c.what;
        auto* inst = w.find("Inst");
        ASSERT_NE(inst, nullptr) << c.what;
        auto* a = inst->getComponent<probe::Armory>();
        auto* hand = inst->findChild("Hand");
        // Holds in every case, also when the override gives only the amount of the damage record:
        // the inflictor that it leaves out still comes from the template.
        EXPECT_EQ(a->damage.inflictor, inst) << c.what;
        if (c.comboKeepsTemplateRef) {
            ASSERT_EQ(a->combo.size(), 1u) << c.what;
            EXPECT_EQ(a->combo[0].inflictor, hand) << c.what;
        } else {
            // For the emptied array this loop has nothing to visit; for the longer one it makes
            // sure that Hand was not written into the new first entry.
            for (auto& h : a->combo) EXPECT_EQ(h.inflictor, nullptr) << c.what << ": the override's entries name no one";
        }
        // The comparison is with the case's own text, so renaming that case means changing this
        // line too.
        if (std::string(c.what) == "reference set to none")
            EXPECT_EQ(a->holder, nullptr) << "the override's null wins over the template's reference";
        else
            EXPECT_EQ(a->holder, hand) << c.what;
    }
}

TEST_F(Loading, ObjectsNestedTooDeeplyAreALoadingErrorNotAStackOverflow) {
    std::string deep = R"({"name": "Leaf"})";
    // Wraps the text from the inside out, giving 3000 objects around the leaf. The loader must
    // stop at its own limit instead of recursing that far.
    for (int i = 0; i < 3000; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
    std::string err = w.loadSceneError(R"({"objects": [)" + deep + "]}", "Deep");
    EXPECT_NE(err.find("Deep"), std::string::npos) << err;
    EXPECT_NE(err.find("nest deeper than"), std::string::npos) << err;
    EXPECT_EQ(w.rt().objectCount(), 0u);

    // The limit counts levels inside templates too.
    std::string inner = R"({"name": "Leaf"})";
    for (int i = 0; i < 100; ++i) inner = R"({"name": "T", "children": [)" + inner + "]}";
    write("resources/Tall.json", R"({"object": )" + inner + "}");
    std::string outer = R"({"template": "Tall"})";
    // 60 levels in the scene, 100 in the template and the leaf make 161 in one branch, which has
    // to be refused.
    for (int i = 0; i < 60; ++i) outer = R"({"name": "S", "children": [)" + outer + "]}";
    err = w.loadSceneError(R"({"objects": [)" + outer + "]}", "Deep");
    EXPECT_NE(err.find("nest deeper than"), std::string::npos) << err;

    // A tree at a depth any rig has loads.
    std::string fine = R"({"name": "Leaf"})";
    // 61 levels with the leaf must load, so lowering the limit below that breaks this check.
    for (int i = 0; i < 60; ++i) fine = R"({"name": "N", "children": [)" + fine + "]}";
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [)" + fine + "]}", "Fine"));
}

// Hierarchies made in code have no load limit: the transform walks them in loops.
TEST(DeepHierarchy, TransformsOfAVeryDeepChainUpdateWithoutRecursion) {
    test::TestWorld w;
    // Deep enough that a function calling itself once per level would be likely to run out of
    // stack.
    constexpr int N = 60000;
    std::vector<SceneObject*> chain;
    chain.reserve(N);
    for (int i = 0; i < N; ++i) {
        auto* o = SceneObject::create("N");
        o->transform().setLocalPosition(Vec3(0, 1, 0));
        // The false keeps the local position. If the world position were kept, each object would
        // stay at height 1 and the sums below would not come out.
        if (i > 0) o->transform().setParent(&chain.back()->transform(), false);
        chain.push_back(o);
    }
    // Each of the N objects adds 1, so the last is at 60000, a whole number that a float holds
    // exactly.
    EXPECT_FLOAT_EQ(chain.back()->transform().position().y, static_cast<float>(N));
    chain.front()->transform().setLocalPosition(Vec3(2, 1, 0));  // marks the whole chain
    // Reading the far end after changing only the root shows that the change reaches the last of
    // 60000 objects, although its position had already been worked out once.
    EXPECT_FLOAT_EQ(chain.back()->transform().position().x, 2.f);
    // Index 30000 is the 30001st object in the chain, so its height is 30001.
    EXPECT_FLOAT_EQ(chain[N / 2]->transform().position().y, static_cast<float>(N / 2 + 1));
    // Taken apart leaf first, so tearing the world down does not walk the chain either.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->transform().setParent(nullptr, false);
}
