package org.brawler.player;

import android.app.Activity;

// The SDK of a build without the publisher's library: the channel is "NONE"
// (the game then shows no advertisements), no video is ever reported watched,
// and quitting finishes the activity.
public final class NoPublisherSdk implements PublisherSdk {
    private Activity activity;
    private Answers answers;

    @Override
    public void init(Activity activity, Answers answers) {
        this.activity = activity;
        this.answers = answers;
    }

    @Override
    public void judgeChannel() { answers.channel("NONE"); }

    @Override
    public void showBanner() {}

    @Override
    public void showInterstitial() {}

    @Override
    public void showRewardedVideo(String id) {}

    @Override
    public void showPrivacyPolicy() {}

    @Override
    public void showCustomerService() {}

    @Override
    public void showMoreGames() {}

    @Override
    public void quitGame() { activity.finish(); }
}
