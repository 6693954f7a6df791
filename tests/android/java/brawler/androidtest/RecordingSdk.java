package brawler.androidtest;

import android.app.Activity;
import java.util.ArrayList;
import java.util.List;
import org.brawler.player.BrawlerActivity;
import org.brawler.player.PublisherSdk;

// A publisher SDK that records what the game's activity asks of it and
// answers from a thread of its own, as the real SDK does.
public final class RecordingSdk implements PublisherSdk {
    private static final List<String> calls = new ArrayList<>();
    private Answers answers;

    // Makes the next activity use a fresh recording SDK.
    public static void install() {
        synchronized (calls) { calls.clear(); }
        BrawlerActivity.useSdk(new RecordingSdk());
    }

    public static void uninstall() { BrawlerActivity.useSdk(null); }

    public static String takeCalls() {
        synchronized (calls) {
            String s = String.join("\n", calls);
            calls.clear();
            return s;
        }
    }

    private static void record(String what) {
        synchronized (calls) { calls.add(what); }
    }

    private void later(Runnable r) {
        Thread t = new Thread(r, "sdk-answer");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    @Override
    public void init(Activity activity, Answers answers) {
        this.answers = answers;
        record("init");
    }

    @Override
    public void judgeChannel() {
        record("judgeChannel");
        later(() -> answers.channel("OPPO"));
    }

    @Override
    public void showBanner() {
        record("showBanner");
        later(() -> answers.bannerShown(150));
    }

    @Override
    public void showInterstitial() { record("showInterstitial"); }

    @Override
    public void showRewardedVideo(String id) {
        record("showRewardedVideo " + id);
        later(() -> answers.videoWatched(id));
    }

    @Override
    public void showPrivacyPolicy() { record("showPrivacyPolicy"); }

    @Override
    public void showCustomerService() { record("showCustomerService"); }

    @Override
    public void showMoreGames() { record("showMoreGames"); }

    @Override
    public void quitGame() { record("quitGame"); }
}
