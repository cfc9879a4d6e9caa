#pragma once

// The app's component types that content packages may name (the scanner project's scene
// names the marker SDK's behaviour, the autofocus and the exit interface).
class ContentComponents {
public:
    // Registers them with the process-wide component registry; a second call is harmless.
    static void registerAll();
};
