/*
 * Reads a fighter's stats from his template and spreads them over parallel lists of rows, labels
 * and fills, matched by index with the shared stat rows.
 */
#include "game/ui/fighter_stat_bars.h"

#include <algorithm>

#include "engine/core/log.h"

namespace game {

void FighterStatBars::describe(eng::ClassInfo<FighterStatBars>& c) {
    c.field("fighter", &FighterStatBars::fighter)
        .field("rows", &FighterStatBars::rows)
        .field("labels", &FighterStatBars::labels)
        .field("fills", &FighterStatBars::fills);
}
REGISTER_COMPONENT(FighterStatBars)

void FighterStatBars::OnEnable() {
    if (fighter) Show(fighter.get());
}

void FighterStatBars::Show(const eng::Template* shown) {
    // Starting from empty stats means a null fighter draws the bars from default values, not the
    // previous fighter's.
    stats_ = FighterStats{};
    if (shown) {
        std::string why;
        stats_ = FighterStats::Read(*shown, why);
        // Incomplete stats are logged, yet the rows are still drawn.
        if (!stats_.complete) eng::Log::error("FighterStatBars on '" + gameObject()->name() + "': " + why);
    }
    const std::vector<FighterStatRow> shownRows = FighterStatRows::Shown();
    // The longest list sets the count, so each index is checked per list. With four rows and three
    // stats, row 3 is hidden and skipped.
    const size_t n = std::max({rows.size(), labels.size(), fills.size()});
    for (size_t i = 0; i < n; ++i) {
        const bool has = i < shownRows.size();
        if (i < rows.size())
            if (eng::SceneObject* r = rows[i].get()) r->setActive(has);
        if (!has) continue;
        const FighterStatRow& row = shownRows[i];
        if (i < labels.size())
            if (LocalizedText* l = labels[i].get()) {
                l->zh = row.zh;
                l->en = row.en;
                l->Apply();
            }
        if (i < fills.size())
            if (eng::Image* f = fills[i].get()) f->setFillAmount(FighterStats::Fill(stats_.value(row.stat), row.range));
    }
}

}  // namespace game
