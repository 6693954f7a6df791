package brawler.test;

// Stands in for the game's Android player class: it holds the current
// activity and declares the native method that carries the native side's
// messages to the game.
public final class TestPlayer {
    public static TestActivity currentActivity;

    public static native void nativeMessage(String object, String message, String text);

    private TestPlayer() {}
}
