#pragma once
// Hands the whole free pages inside the C library's heaps back to the system, keeping the
// heap's free top (the platform's own trim limit governs that). Meant for moments that
// already cost a frame, such as a screen change: large short-lived buffers (texture decodes,
// conversions, upscales) come from the heap, and the holes they leave between lasting
// blocks would otherwise stay resident for good.

namespace Ombrel
{
    // Does nothing where the C library offers no such hand-back.
    void ReturnFreeHeapPages();
}
