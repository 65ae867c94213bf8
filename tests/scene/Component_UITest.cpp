// The UI component's widget counts and its copy.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/Json.h"
#include "render/Material.h"
#include "scene/ComponentFactory.h"
#include "scene/Component_UI.h"

namespace {

// Builds a record whose "textCount" and number of widgets are chosen separately, so that the two
// can disagree, and reads it through FromJson. With zero elements the loop never touches
// "allText", which leaves the key absent instead of an empty array.
Component_UI ReadUI(int textCount, int elements) {
    Json::Value object(Json::objectValue);
    object["type-name"] = "Component_UI";
    object["textCount"] = textCount;
    for (int i = 0; i < elements; ++i) {
        Json::Value widget(Json::objectValue);
        widget["textString"] = "w" + std::to_string(i);
        // Text and type both follow the index, so a widget read out of order is noticed.
        widget["type"] = i % 2;
        object["allText"].append(widget);
    }
    Component_UI ui;
    ui.FromJson(object);
    return ui;
}

} // namespace

TEST(Component_UI, TheWidgetCountIsClampedToTheWidgetsPresent) {
    struct Case {
        int textCount, elements, widgets;
    };
    // The smallest int is spelled -2147483647 - 1, because the literal 2147483648 does not fit a
    // 32-bit int.
    const Case cases[] = {
        {0, 3, 0},   // "textCount": 0 reads no widget
        {2, 3, 2},   // the first two
        {3, 3, 3},
        {5, 3, 3},   // more than present: clamped
        {-1, 3, 0},  // negative: none
        {-2147483647 - 1, 3, 0},
        {4, 0, 0},   // "allText" absent
    };
    for (const Case& c : cases) {
        const Component_UI ui = ReadUI(c.textCount, c.elements);
        EXPECT_EQ(static_cast<int>(ui.widgets.size()), c.widgets) << c.textCount << " of " << c.elements;
        // The stored count is corrected along with the list: 5 asked of 3 present leaves textCount
        // at 3, so it can be used as a bound for indexing widgets.
        EXPECT_EQ(ui.textCount, c.widgets) << c.textCount << " of " << c.elements;
        for (int i = 0; i < c.widgets; ++i) {
            EXPECT_EQ(ui.widgets[i].text, "w" + std::to_string(i));
            EXPECT_EQ(ui.widgets[i].type, i % 2 == 1) << "\"type\" 1 is an image, 0 a text";
        }
    }
}

TEST(Component_UI, ReadingAgainReplacesTheWidgets) {
    Component_UI ui = ReadUI(3, 3);
    Json::Value object;
    // Two widgets are offered but one is read, so one is written. Reading it over the three old
    // widgets must leave 1, not 4.
    ReadUI(1, 2).ToJson(object);
    ui.FromJson(object);
    ASSERT_EQ(ui.widgets.size(), 1u);
    EXPECT_EQ(ui.widgets[0].text, "w0");
}

// ReadUI writes only "textString" and "type" for a widget, so the other fields checked here come
// from absent keys.
TEST(Component_UI, AWidgetReadFromJsonTakesZeroForAbsentKeys) {
    const Component_UI ui = ReadUI(1, 1);
    const UIWidget& w = ui.widgets[0];
    EXPECT_EQ(w.scale, Vector2Zero) << "not the in-memory default (1, 1)";
    EXPECT_EQ(w.colour, Vector4Zero);
    EXPECT_EQ(w.cutoff, 0.0f);
    // A fresh widget has ones, which shows that the zeros above come from reading and not from the
    // constructor.
    EXPECT_EQ(UIWidget().scale, (Vector2{1.0f, 1.0f}));
    EXPECT_EQ(UIWidget().colour, (Vector4{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST(Component_UI, AnEmptyComponentWritesItsCountsAndANullList) {
    Component_UI ui;
    ui.textCount = 0;
    Json::Value object;
    ui.ToJson(object);
    EXPECT_EQ(object["allTextSize"].asInt(), 0);
    EXPECT_TRUE(object["allText"].isNull());
    EXPECT_TRUE(object.isMember("allText"));
    EXPECT_EQ(object["textCount"].asInt(), 0);
    // The hover state is not part of the saved form.
    EXPECT_FALSE(object.isMember("hovered"));
}

TEST(Component_UI, CopiesShareTheWidgetsMaterialInstance) {
    Component_UI source = ReadUI(2, 2);
    source.alpha = 0.5f;
    // Set to true so that a copy which wrongly took it would differ from the target's own false.
    source.hovered = true;
    source.widgets[1].ownMaterial = true;
    source.widgets[1].materialInstance = std::make_shared<Material>();
    source.widgets[1].material = Corvath::AssetUUID{42};
    Component_UI target;
    target.CopyFrom(source);
    ASSERT_EQ(target.widgets.size(), 2u);
    EXPECT_EQ(target.textCount, 2);
    EXPECT_EQ(target.alpha, 0.5f);
    EXPECT_FALSE(target.hovered) << "hovered is not copied";
    EXPECT_TRUE(target.widgets[1].ownMaterial);
    // Comparing shared_ptr compares addresses, so this holds only when both widgets point to one
    // Material. A change made through either copy is then seen by both.
    EXPECT_EQ(target.widgets[1].materialInstance, source.widgets[1].materialInstance);
    EXPECT_EQ(target.widgets[1].material.GetUUID(), 42u);
}
