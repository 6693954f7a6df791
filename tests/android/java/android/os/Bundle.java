package android.os;

// Compile stand-in: the game's activity only passes it on.
public final class Bundle {}
