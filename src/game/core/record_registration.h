#pragma once
// Registers a plain record (a class with describe that is not a component)
// for lookup by name. The table is held by a function-local static so it
// stays reachable for the life of the process (leak checkers see it).
#include "engine/core/component.h"

#define REGISTER_GAME_RECORD(T)                                                          \
    namespace {                                                                          \
    const ::eng::ClassInfoBase& registeredRecord_##T() {                                 \
        static const ::eng::ClassInfoBase* info = ::eng::ClassInfo<T>::registerSelf(#T, false); \
        return *info;                                                                    \
    }                                                                                    \
    [[maybe_unused]] const ::eng::ClassInfoBase& g_registeredRecord_##T = registeredRecord_##T(); \
    }
