// The release's version, printed by "uci"; the build reads it from here to name
// the release programs and to write the manual page.
#pragma once

constexpr char ENGINE_VERSION[] = "1.4 XR";
