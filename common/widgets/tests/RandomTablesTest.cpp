// The generator against the standard library's MT19937, and the wave tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "WaveTables.h"
#include "mt19937.h"

namespace {

// Compares Tmt19937 word for word with std::mt19937, then checks the wave tables against known
// values at their turning points and edges. The helper seeds a fresh reference, so the generator
// passed in must stand at the start of that seed's sequence. The table tests share a fixture that
// builds the tables once before the first of them runs.
void ExpectSameAsStandard(Tmt19937& Generator, uint32_t Seed) {
  std::mt19937 Reference(Seed);
  // 10000 outputs cover sixteen blocks of 624 words and 16 words of the next, so refills are
  // compared too.
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(Generator.Next(), Reference()) << "seed " << Seed << ", output " << i;
}

TEST(Mt19937, EqualsTheStandardGenerator) {
  for (uint32_t Seed : {0u, 5489u, 19650218u, 0xFFFFFFFFu}) {
    Tmt19937 Generator(Seed);
    ExpectSameAsStandard(Generator, Seed);
  }
  Tmt19937 Lazy;  // never seeded: the reference default
  ExpectSameAsStandard(Lazy, 5489);
}

TEST(Mt19937, ReseedingStartsTheSequenceAgain) {
  Tmt19937 Generator(1);
  // 700 draws end 76 words into the second block, so Seed must reset the read position as well as
  // the state.
  for (int i = 0; i < 700; ++i) Generator.Next();  // past one refill
  Generator.Seed(42);
  ExpectSameAsStandard(Generator, 42);
}

TEST(Mt19937, ProcessGeneratorLivesFromStartToStop) {
  mt19937Start();
  ASSERT_NE(ProcessGenerator, nullptr);
  Tmt19937* First = ProcessGenerator;
  mt19937Start();  // a second start keeps the generator and its sequence
  EXPECT_EQ(ProcessGenerator, First);
  uint32_t Words[4];
  for (uint32_t& W : Words) W = ProcessGenerator->Next();
  EXPECT_FALSE(std::all_of(std::begin(Words), std::end(Words), [&](uint32_t W) { return W == Words[0]; }));
  // One stop undoes both starts: they are not counted.
  mt19937Stop();
  EXPECT_EQ(ProcessGenerator, nullptr);
}

class WaveTablesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { WaveTablesStart(); }
};

TEST_F(WaveTablesTest, SineSquareSaw) {
  EXPECT_FLOAT_EQ(SineTable[0], 0);
  EXPECT_FLOAT_EQ(SineTable[4096], 1);
  // The sine of a rounded pi is not exactly zero, hence an absolute tolerance.
  EXPECT_NEAR(SineTable[8192], 0, 1e-6);
  EXPECT_FLOAT_EQ(SineTable[12288], -1);
  EXPECT_EQ(SquareTable[0], 1.0f);
  EXPECT_EQ(SquareTable[8191], 1.0f);
  EXPECT_EQ(SquareTable[8192], -1.0f);
  EXPECT_EQ(SquareTable[16383], -1.0f);
  EXPECT_EQ(SawTable[0], -1.0f);
  EXPECT_EQ(SawTable[8192], 0.0f);
  // Each entry rises by 2/16384, so the last stays one step short of 1.
  EXPECT_FLOAT_EQ(SawTable[16383], 1 - 2.0f / 16384);
}

TEST_F(WaveTablesTest, TriangleRisesFromItsLowestPointAtThreeQuarters) {
  const struct {
    int Index;
    float Value;
  } Cases[] = {{0, 0}, {2048, 0.5f}, {4096, 1}, {8192, 0}, {12288, -1}, {14336, -0.5f}, {16383, -4.0f / 16384}};
  for (const auto& C : Cases) EXPECT_FLOAT_EQ(TriangleTable[C.Index], C.Value) << C.Index;
  for (int i = 0; i < WaveTableSize; ++i) {
    // The modulo also checks the seam: from -4/16384 at the last entry to 0 at the first.
    const float Step = TriangleTable[(i + 1) % WaveTableSize] - TriangleTable[i];
    ASSERT_NEAR(std::abs(Step), 4.0f / 16384, 1e-6) << i;
  }
}

TEST_F(WaveTablesTest, CurveChargesWithoutADropToMinusOne) {
  EXPECT_EQ(CurveTable[0], -1.0f);
  for (int i = 1; i < 7600; ++i) {
    ASSERT_GE(CurveTable[i], CurveTable[i - 1]) << i;
    ASSERT_LT(CurveTable[i], 1.0f) << i;
  }
  EXPECT_EQ(CurveTable[7599], 32767.0f / 32768);
  for (int i = 7600; i < 13653; ++i) ASSERT_EQ(CurveTable[i], 1.0f) << i;
  for (int i = 13653; i < 16384; ++i) ASSERT_EQ(CurveTable[i], -1.0f) << i;
  // One step of the charge: k = 32768 x 0.997 gives Trunc(32768 - 65339.392).
  EXPECT_EQ(CurveTable[1], -32571.0f / 32768);
}

TEST_F(WaveTablesTest, NoiseIsTheFixedSeedsOutputMapped) {
  std::mt19937 Reference(NoiseTableSeed);
  for (int i = 0; i < WaveTableSize; ++i) {
    // Dividing by 2^32 - 1 maps 0 to -1 and the largest word to exactly 1, so both bounds below
    // are inclusive.
    const float Expected = float(Reference() / 4294967295.0 * 2 - 1);
    ASSERT_NEAR(NoiseTable[i], Expected, 1e-7) << i;
    ASSERT_GE(NoiseTable[i], -1.0f);
    ASSERT_LE(NoiseTable[i], 1.0f);
  }
  // Built again, the table is the same.
  const float First = NoiseTable[0], Last = NoiseTable[WaveTableSize - 1];
  // A rebuild must start again from the seed; going on with the old sequence would change both
  // saved entries.
  WaveTablesStart();
  EXPECT_EQ(NoiseTable[0], First);
  EXPECT_EQ(NoiseTable[WaveTableSize - 1], Last);
}

}  // namespace
