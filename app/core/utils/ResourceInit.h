#pragma once

// Registers the compiled-in resources (images, translations). The resources live in a static
// library, so a reference from the program is what keeps them in the link.
void quorixInitResources();
