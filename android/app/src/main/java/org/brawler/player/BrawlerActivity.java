package org.brawler.player;

import android.os.Bundle;
import org.libsdl.app.SDLActivity;

// The game's activity: SDL's activity runs the native game; the methods below
// are the ones the game calls through JniBridge, each `void Name(String...)`
// with the names the game uses. They hand the call to the publisher's SDK on
// the UI thread; the SDK's answers go back through BrawlerPlayer.nativeMessage.
public class BrawlerActivity extends SDLActivity {
    private static PublisherSdk sdkForNextActivity;
    private PublisherSdk sdk;

    // The SDK the next created activity uses (the publisher adapter, set from
    // the Application class; tests set their own). Default: NoPublisherSdk.
    public static void useSdk(PublisherSdk next) { sdkForNextActivity = next; }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        sdk = sdkForNextActivity != null ? sdkForNextActivity : new NoPublisherSdk();
        sdk.init(this, new PublisherSdk.Answers() {
            @Override
            public void channel(String name) {
                BrawlerPlayer.nativeMessage(BrawlerPlayer.RECEIVER, "SetPlatform", name);
            }

            @Override
            public void videoWatched(String id) {
                BrawlerPlayer.nativeMessage(BrawlerPlayer.RECEIVER, "AdSuccessCallBack", id);
            }

            @Override
            public void bannerShown(int heightPixels) {
                BrawlerPlayer.nativeMessage(BrawlerPlayer.RECEIVER, "SetCoveredBottom",
                        Integer.toString(Math.max(0, heightPixels)));
            }

            @Override
            public void bannerHidden() {
                BrawlerPlayer.nativeMessage(BrawlerPlayer.RECEIVER, "SetCoveredBottom", "0");
            }
        });
        BrawlerPlayer.currentActivity = this;
    }

    @Override
    protected void onDestroy() {
        if (BrawlerPlayer.currentActivity == this) BrawlerPlayer.currentActivity = null;
        super.onDestroy();
    }

    private void onUi(Runnable r) { runOnUiThread(r); }

    // ---- called by the game -------------------------------------------------

    public void JudgeChannel() { onUi(sdk::judgeChannel); }

    public void ShowBanner() { onUi(sdk::showBanner); }

    public void ChaPing() { onUi(sdk::showInterstitial); }

    public void GameVideo1(String id) { onUi(() -> sdk.showRewardedVideo(id)); }

    public void Hide() { onUi(sdk::showPrivacyPolicy); }

    public void KeFu() { onUi(sdk::showCustomerService); }

    public void MoreGame() { onUi(sdk::showMoreGames); }

    public void QuitGame() { onUi(sdk::quitGame); }
}
