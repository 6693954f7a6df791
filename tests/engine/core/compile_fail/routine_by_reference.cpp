// Must not compile: a routine registered by name that takes its argument by
// reference would keep a reference to a copy that dies when the start returns.
// Built with -DBY_VALUE it must compile, so the failure is known to be this one.
#include "engine/core/component.h"

namespace probe_compile {

class Holder : public eng::Component {
    COMPONENT(Holder)
public:
#ifdef BY_VALUE
    eng::Routine Say(std::string) { co_return; }
#else
    eng::Routine Say(const std::string&) { co_return; }
#endif
};

void Holder::describe(eng::ClassInfo<Holder>& c) { c.routine("Say", &Holder::Say); }
REGISTER_COMPONENT(Holder)

}  // namespace probe_compile
