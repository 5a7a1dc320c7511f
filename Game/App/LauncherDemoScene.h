#pragma once
// The launcher's engine test scene (--demo-scene), drawn over the title room while the title
// task runs: the fixed 2D test scene (sprites, a triangle list, the pack's model and a text
// box in the game font), the test sprite file playing through the draw queue, a particle
// fountain started every second, a bar that grows with the frames, a white square at every
// down touch, a marker pop and a one-shot puff (textures/test/puff.xml) at every pressed
// touch, and a fade corner: a touch pressed in the top-right corner fades the screen to
// black (84 ms), its release fades it back. The launcher also reports the touch slots'
// presses, moves and releases on standard output, with or without the scene.

class Game;

namespace LauncherDemoScene
{
    // Fills the frame's launcher slots: the touch report always, the scene when asked for.
    void Install(bool scene);
}
