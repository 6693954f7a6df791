package brawler.test;

import java.util.ArrayList;
import java.util.List;

// Stands in for the activity with the publisher's SDK: it records every call
// it receives as "Name(arg|arg)" and answers some of them on a thread of its
// own, as the SDK does, through the player's native method.
public final class TestActivity {
    private final List<String> calls = new ArrayList<>();
    public String channel = "VIVO";

    // Makes a fresh activity the current one and returns it.
    public static TestActivity start() {
        TestActivity a = new TestActivity();
        TestPlayer.currentActivity = a;
        return a;
    }

    public static void stop() {
        TestPlayer.currentActivity = null;
    }

    // The calls received so far, one per line, and forgets them.
    public static synchronized String takeCalls() {
        TestActivity a = TestPlayer.currentActivity;
        if (a == null) return "";
        String s = String.join("\n", a.calls);
        a.calls.clear();
        return s;
    }

    private synchronized void record(String name, String... args) {
        calls.add(name + "(" + String.join("|", args) + ")");
    }

    // Sends on another thread and waits for it, so the message is queued
    // before the call returns but never from the caller's thread.
    private static void answer(String object, String message, String text) {
        Thread t = new Thread(() -> TestPlayer.nativeMessage(object, message, text), "sdk-answer");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public void JudgeChannel() {
        record("JudgeChannel");
        answer("AdManager", "SetPlatform", channel);
    }

    public void GameVideo1(String id) {
        record("GameVideo1", id);
        answer("AdManager", "AdSuccessCallBack", id);
    }

    public void ChaPing() { record("ChaPing"); }

    public void ShowBanner() { record("ShowBanner"); }

    public void Echo(String text) { record("Echo", text); }

    // The code units of the text, in hex, to check what crossed the boundary.
    public void Units(String text) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < text.length(); ++i) {
            if (i > 0) b.append(' ');
            b.append(String.format("%04x", (int) text.charAt(i)));
        }
        record("Units", b.toString());
    }

    public void Pair(String a, String b) { record("Pair", a, b); }

    public void Hide() {
        record("Hide");
        throw new IllegalStateException("no privacy page here");
    }

    // Sends a message with the given parts; "null" stands for a null string
    // and "lone" for a text holding a lone surrogate.
    public void Relay(String object, String message, String text) {
        record("Relay", object, message, text);
        answer(nullable(object), nullable(message), text.equals("lone") ? "a\ud800b" : nullable(text));
    }

    // A message with a text longer than the game takes.
    public void Flood(String length) {
        record("Flood", length);
        answer("AdManager", "SetPlatform", "x".repeat(Integer.parseInt(length)));
    }

    private static String nullable(String s) { return s.equals("null") ? null : s; }
}
