#pragma once
// The game's own icons, painted into the interface atlas beside the
// engine's: "Siren", "Flip", "Settings", "Info", "Play", "Back", "Star",
// "Speed", "Tilt", "Buttons" and "Globe".
namespace content::GameIcons {

// Safe to call more than once: names already painted are kept.
void Paint();

}  // namespace content::GameIcons
