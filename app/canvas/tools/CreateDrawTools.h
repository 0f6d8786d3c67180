#pragma once

// Creates one instance of every drawing tool; each registers itself with the tool registry
// (DrawToolInteractive), which owns it from then on. Only the first call does anything. Start-up
// calls it once, after the meta types and the window icon and before users and language.
void createDrawTools();
