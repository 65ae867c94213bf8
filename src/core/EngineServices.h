#pragma once
// The frame's render passes: the play state's Draw calls this.

namespace Services {

// Draws one frame into the window's back buffer; the caller swaps buffers.
void RenderFrame();

} // namespace Services
