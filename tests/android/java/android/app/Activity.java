package android.app;

// Compile-and-run stand-in of the phone's activity class with only what the
// game's activity uses: UI-thread calls run at once (the tests call from one
// thread), finish() is noted.
public class Activity {
    public boolean finished;

    public void runOnUiThread(Runnable action) { action.run(); }

    public void finish() { finished = true; }

    protected void onCreate(android.os.Bundle savedInstanceState) {}

    protected void onDestroy() {}
}
