package org.brawler.player;

import android.app.Activity;

// What the game's native code knows of the Java side: the current activity,
// read at every call (the activity can be recreated while the game runs), and
// the native method that carries the publisher's answers to the game. The
// game registers nativeMessage itself when it starts (JniBridge), so this
// class needs no System.loadLibrary of its own.
public final class BrawlerPlayer {
    public static volatile Activity currentActivity;

    // Delivers `message(text)` to the scene object `object` at the game's next
    // frame. Safe from any thread.
    public static native void nativeMessage(String object, String message, String text);

    // The scene object that receives the publisher's answers.
    public static final String RECEIVER = "AdManager";

    private BrawlerPlayer() {}
}
