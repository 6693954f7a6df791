/*
 * Ties the JSON keys of an axis entry to the struct's members. InputSystem::loadDefinitions hands
 * the result to readRecordFields, so a new member needs a line here before input.json can set it.
 */
#include "engine/input/axis_definition.h"

namespace eng {

void AxisDefinition::describe(ClassInfo<AxisDefinition>& c) {
    c.field("name", &AxisDefinition::name)
        .field("positive", &AxisDefinition::positive)
        .field("negative", &AxisDefinition::negative)
        .field("gravity", &AxisDefinition::gravity)
        .field("sensitivity", &AxisDefinition::sensitivity)
        .field("dead", &AxisDefinition::dead)
        .field("snap", &AxisDefinition::snap)
        .field("invert", &AxisDefinition::invert)
        .field("feeds", &AxisDefinition::feeds)
        .field("mouse", &AxisDefinition::mouse);
}

}  // namespace eng
