// Fonts as stored resources: listing, look-up by name, the default font, and
// texts that name a font that does not exist.
#include "ui_fixture.h"

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/data/resources.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/temp_data_folder.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A data folder of its own, with the given font resources.
class FontResources : public uitest::UiTest {
protected:
    // The Fonts directory has to exist before write() runs, because an ofstream does not create
    // missing directories and would fail without a word. Clearing the cache after the switch to
    // the new folder keeps fonts loaded earlier in the process out of the test.
    void SetUp() override {
        fs::create_directories(root / "resources" / "Fonts");
        folder.use();
        Fonts::clearCache();
    }
    // Drops the fonts read from this folder, so that a later test does not find them in the cache.
    void TearDown() override { Fonts::clearCache(); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends. A font
    // look-up on the next line of a test therefore reads the complete JSON.
    void write(const std::string& name, const std::string& json) {
        std::ofstream(root / "resources" / "Fonts" / (name + ".json")) << json;
    }
    // Declared before root, which is initialised from folder.path(); members are built in
    // declaration order, so the two cannot be swapped.
    test::TempDataFolder folder{"ui-fonts", false};
    fs::path root = folder.path();
};

}  // namespace

TEST_F(FontResources, FontsAreListedAndFoundByName) {
    write("SIMHEI", R"({"family": "SimHei", "fallbacks": ["WenQuanYi Micro Hei"]})");
    write("Arial", R"({"file": "arial.ttf", "default": true})");
    write("Plain", R"({})");
    // The value after "family" is missing, so this does not parse. It has to be left out of the
    // list without stopping the other three from loading.
    write("Broken", R"({"family": )");
    auto all = Fonts::all();
    std::vector<std::string> names;
    for (auto& f : all) names.push_back(f->name);
    // The files were written as SIMHEI, Arial, Plain; the list comes back sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"Arial", "Plain", "SIMHEI"}));
    EXPECT_FALSE(w.errors().empty()) << "the broken one is reported";

    std::string err;
    auto a = Font::loadResource("SIMHEI", err);
    // The bare name and the name with its folder lead to the same resource, so both calls must
    // return the same pointer.
    auto b = Font::loadResource("Fonts/SIMHEI", err);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b) << "one font object per resource";
    EXPECT_EQ(a->family, "SimHei");
    EXPECT_EQ(a->fallbacks, (std::vector<std::string>{"WenQuanYi Micro Hei"}));
    EXPECT_EQ(Font::loadResource("Plain", err)->family, "Plain") << "a font without a family is looked up by its name";
    EXPECT_EQ(Fonts::defaultFont()->name, "Arial");
    EXPECT_FALSE(Font::loadResource("Nope", err));
    // The look-up used the bare name "Nope", yet the message has to give the path with its folder.
    EXPECT_NE(err.find("Fonts/Nope"), std::string::npos) << err;
}

TEST_F(FontResources, WithoutADefaultMarkTheFirstFontIsTheDefault) {
    write("Zed", R"({"family": "Z"})");
    write("Bee", R"({"family": "B"})");
    // Bee was written second but comes first by name, so the default does not depend on the order
    // in which files were created.
    EXPECT_EQ(Fonts::defaultFont()->name, "Bee");
}

TEST_F(FontResources, ATextNamingAMissingFontFallsBackToTheDefault) {
    write("SIMHEI", R"({"family": "SimHei"})");
    ASSERT_TRUE(w.loadSceneJson(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Named", "components": [{"type": "Text", "text": "a", "font": "SIMHEI"}]},
            {"name": "Missing", "components": [{"type": "Text", "text": "b", "font": "Comic"}]}]}]})"));
    auto* named = w.find("/Canvas/Named")->getComponent<Text>();
    auto* missing = w.find("/Canvas/Missing")->getComponent<Text>();
    EXPECT_EQ(named->font()->name, "SIMHEI");
    // font() answers only for the font the text names and stays null here; the fallback appears in
    // fontForDrawing() alone.
    EXPECT_EQ(missing->font(), nullptr);
    EXPECT_EQ(missing->fontForDrawing(), Fonts::defaultFont().get());
    // Counted after both font() and fontForDrawing() were called, so a missing font gives one
    // report and not one for each query.
    ASSERT_EQ(w.errors().size(), 1u);
    EXPECT_NE(w.errors()[0].find("/Canvas/Missing"), std::string::npos) << w.errors()[0];
    EXPECT_NE(w.errors()[0].find("Comic"), std::string::npos) << w.errors()[0];
}

TEST_F(FontResources, WithNoFontsATextDrawsNothing) {
    Canvas* c = makeCanvas("Canvas");
    auto* label = box("Label", c->gameObject(), 400, 300, 200, 40)->gameObject()->addComponent<Text>();
    label->setText("Toast");
    // An image of the same size in the same place. Its single entry shows that the draw list was
    // built and that it is the text that was left out.
    box("Strip", c->gameObject(), 400, 300, 200, 40)->gameObject()->addComponent<Image>();
    EXPECT_EQ(Fonts::defaultFont(), nullptr);
    EXPECT_EQ(label->fontForDrawing(), nullptr);
    const auto& items = UiSystem::get().drawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
    EXPECT_EQ(label->layout().lines.size(), 1u) << "it is still laid out";
}
