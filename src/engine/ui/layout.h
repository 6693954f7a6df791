#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes;
// controllers (size fitters, layout groups) set rectangles from them. This
// header brings in every part.
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/vertical_layout_group.h"
