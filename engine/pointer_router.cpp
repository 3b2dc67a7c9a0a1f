#include "engine/pointer_router.hpp"

namespace engine {

bool PointerRouter::deliver(const PointerEvent&) { return false; }

}  // namespace engine
