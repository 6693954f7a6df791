package org.brawler.player;

import android.app.Activity;

// The publisher's SDK as the game uses it. An adapter for the publisher's own
// library implements this (it is delivered with their AAR and is not part of
// these sources); without one the game runs on NoPublisherSdk.
//
// Every method runs on the activity's UI thread. Answers go to the game
// through the Answers given to init, from any thread.
public interface PublisherSdk {
    interface Answers {
        // The sales channel the app was installed from ("VIVO", "OPPO", ...).
        void channel(String name);
        // A rewarded video of the request `id` was watched to its end.
        void videoWatched(String id);
        // A banner now covers the bottom `heightPixels` of the screen (in the
        // game surface's pixels), so the game moves its controls above it.
        void bannerShown(int heightPixels);
        // The banner is gone.
        void bannerHidden();
    }

    void init(Activity activity, Answers answers);

    void judgeChannel();

    void showBanner();

    // An interstitial advertisement.
    void showInterstitial();

    // A rewarded video for the request `id`; answer videoWatched(id) only
    // when it was watched to the end.
    void showRewardedVideo(String id);

    void showPrivacyPolicy();

    void showCustomerService();

    void showMoreGames();

    // The publisher's exit flow (its dialog, then the app closes).
    void quitGame();
}
