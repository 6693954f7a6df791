package org.libsdl.app;

// Compile-and-run stand-in of SDL's activity: the game's activity overrides
// getLibraries and the lifecycle methods; nothing native is loaded here.
public class SDLActivity extends android.app.Activity {
    protected String[] getLibraries() { return new String[0]; }
}
