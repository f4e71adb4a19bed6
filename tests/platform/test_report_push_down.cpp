// A text that grew in its band moves down what stands below it and across
// from it, and nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "ReportEngineLayout.h"

namespace {

using plat::rpt::Op;

struct Placed {
  QRectF rect;  // as laid out: a grown text's box already taller
  double grown;
};

TEST(ReportPushDown, WhatStandsBelowAGrownTextAndAcrossFromItMovesDown) {
  // Layout units; a note of 100 wide at the top, grown from 20 to 50 tall.
  const Placed note{QRectF(0, 0, 100, 50), 30};
  struct Case {
    const char* name;
    std::vector<Placed> ops;
    double height;              // the band's height before
    std::vector<double> tops;   // each op's top after
    double heightAfter;
  };
  const Case cases[] = {
      {"below and across moves by the growth", {note, {QRectF(0, 25, 100, 10), 0}}, 35, {0, 55}, 65},
      {"below but only partly across moves too", {note, {QRectF(80, 25, 100, 10), 0}}, 35, {0, 55}, 65},
      {"below and beside stays", {note, {QRectF(150, 25, 50, 10), 0}}, 50, {0, 25}, 50},
      {"touching its side stays", {note, {QRectF(100, 25, 50, 10), 0}}, 50, {0, 25}, 50},
      {"on its first line stays", {note, {QRectF(0, 10, 100, 10), 0}}, 50, {0, 10}, 50},
      {"growths below each other add up",
       {note, {QRectF(0, 25, 100, 20), 10}, {QRectF(0, 40, 100, 10), 0}},
       50,
       {0, 55, 80},
       90},
      {"nothing grown leaves the band as it was", {{QRectF(0, 0, 100, 20), 0}, {QRectF(0, 25, 100, 10), 0}}, 40,
       {0, 25}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Op> ops(1);  // an op of the band before: never moved
    ops[0].rect = QRectF(0, -30, 100, 10);
    std::vector<double> grown;
    for (const Placed& p : c.ops) {
      Op op;
      op.rect = p.rect;
      op.origin = p.rect.topLeft();
      ops.push_back(op);
      grown.push_back(p.grown);
    }
    EXPECT_DOUBLE_EQ(plat::rpt::PushDown(ops, 1, grown, c.height), c.heightAfter);
    EXPECT_DOUBLE_EQ(ops[0].rect.top(), -30);
    for (size_t i = 0; i < c.tops.size(); ++i) {
      EXPECT_DOUBLE_EQ(ops[i + 1].rect.top(), c.tops[i]) << i;
      EXPECT_DOUBLE_EQ(ops[i + 1].origin.y(), c.tops[i]) << i;  // the text is drawn where its box went
    }
  }
}

}  // namespace
