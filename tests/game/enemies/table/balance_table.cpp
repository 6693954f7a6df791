// Prints the balance table of the fighters against the enemies, measured in
// the real simulation from the shipped templates (see balance_measure.h):
//
//     build/release/tests/game/enemies/table/balance_table
//
// It is a program for tuning the data, not a test: it checks nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include "../balance_measure.h"

TEST(BalanceTable, Print) { std::printf("%s", enemytest::measureBalance().text.c_str()); }
