/*
 * Forwards to the global RenderFrame; without the global qualifier it would call itself.
 */
#include "core/EngineServices.h"

#include "render/RenderFrame.h"

namespace Services {

void RenderFrame() { ::RenderFrame(); }

} // namespace Services
