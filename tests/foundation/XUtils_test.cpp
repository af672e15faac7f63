/*
 * Unit tests for the foundation text conversions: Boolean, integer, colour and floating-point
 * parsing and printing, byte and float lists, font-style letters and date-time text. A parser that
 * fails throws EConvertError with a message quoting the input, so most tests check both the value
 * and that exact message through the macro below. Floating-point text is written with a point
 * whatever the process locale. The parser also accepts the separator set through
 * TLocaleDecimalSeparatorGuard. The locale test changes the process locale and restores the saved
 * one at its end.
 */
#include "foundation/XUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "foundation/Utils.h"

namespace vt {
namespace {

// Fails the test if Statement returns normally, and compares what() with Message when
// EConvertError is thrown. The do/while makes the macro one statement, so it works inside an
// unbraced for or if. Any other exception type escapes the macro.
#define EXPECT_CONVERT_ERROR(Statement, Message)              \
  do {                                                        \
    try {                                                     \
      Statement;                                              \
      ADD_FAILURE() << "no EConvertError from " #Statement;   \
    } catch (const EConvertError& E) {                        \
      EXPECT_EQ(std::string(E.what()), std::string(Message)); \
    }                                                         \
  } while (false)

// Case is ignored for the listed words only, and the single letters t and f count.
TEST(StrToBool, AcceptsTheKnownWordsInAnyCase) {
  struct Case {
    const char* Text;
    bool Value;
  };
  for (const Case& C :
       {Case{"1", true}, Case{"t", true}, Case{"T", true}, Case{"true", true}, Case{"True", true},
        Case{"yes", true}, Case{"Yes", true}, Case{"YES", true}, Case{"0", false}, Case{"f", false},
        Case{"FALSE", false}, Case{"False", false}, Case{"no", false}, Case{"No", false}})
    EXPECT_EQ(StrToBool(C.Text), C.Value) << C.Text;
  EXPECT_EQ(BoolToText(true), "True");
  EXPECT_EQ(BoolToText(false), "False");
}

// There is no trimming or prefix matching: a blank on either side, an empty text or a longer word
// all fail. The message quotes the text exactly as passed, in double quotes.
TEST(StrToBool, RaisesWithTheTextAsPassed) {
  for (const char* Text : {"n", "", " TRUE", "TRUE ", "2", "yess", "Ja"})
    EXPECT_CONVERT_ERROR(StrToBool(Text), "\"" + std::string(Text) + "\" is not a valid Boolean value");
}

TEST(StrToInt, DecimalAndDollarHexadecimal) {
  struct Case {
    const char* Text;
    int Value;
  };
  // Blanks around the number, a sign and leading zeros are accepted. '$' marks hexadecimal read as
  // 32 unsigned bits and reinterpreted, so $FFFFFFFF gives -1, while decimal 2147483648 overflows.
  for (const Case& C :
       {Case{"0", 0}, Case{"12", 12}, Case{"-7", -7}, Case{"+3", 3}, Case{"007", 7},
        Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1}, Case{"$FF", 255},
        Case{"$ff", 255}, Case{"-$10", -16}, Case{"$7FFFFFFF", 2147483647}, Case{"$FFFFFFFF", -1},
        Case{"$FF000008", static_cast<int>(0xFF000008u)}, Case{" 42 ", 42}, Case{"\t-5", -5}}) {
    EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Text;
    int V = 0;
    // TryStrToInt must agree with StrToInt, succeeding here and failing for every rejected text.
    EXPECT_TRUE(TryStrToInt(C.Text, V));
  }
  // Rejected: texts with no digits, fractions, exponents, 0x prefixes, inner blanks, doubled
  // signs, a sign apart from its digits, and values beyond 32 bits ($1FFFFFFFF needs 33).
  for (const char* Text : {"", " ", "abc", "1.5", "1e3", "2147483648", "-2147483649", "$", "$1FFFFFFFF",
                           "1 2", "- 5", "0x10", "$G", "++1"}) {
    EXPECT_CONVERT_ERROR(StrToInt(Text), "'" + std::string(Text) + "' is not a valid integer value");
    int V = 0;
    EXPECT_FALSE(TryStrToInt(Text, V)) << Text;
  }
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(123), "123");
}

TEST(ColorText, SixHexDigitsInBgrLayout) {
  // Colours are BGR integers written with the most significant byte first, so red (255, in the low
  // byte) prints as 0000FF, and a set high byte keeps all eight digits.
  EXPECT_EQ(ColorToText(255), "0000FF");    // red
  EXPECT_EQ(ColorToText(32768), "008000");  // green
  EXPECT_EQ(ColorToText(0xFFFFFF), "FFFFFF");
  EXPECT_EQ(ColorToText(0), "000000");
  EXPECT_EQ(ColorToText(static_cast<int>(0xFF000008u)), "FF000008");  // system colour keeps all digits
  EXPECT_EQ(TextToColor("FF0000"), 0xFF0000);                         // blue
  EXPECT_EQ(TextToColor("00ff00"), 0x00FF00);
  EXPECT_EQ(TextToColor("FF000008"), static_cast<int>(0xFF000008u));
  // TextToColor puts '$' in front and uses the integer parser, so a failure quotes '$GG0000', and
  // an empty text quotes '$'.
  EXPECT_CONVERT_ERROR(TextToColor("GG0000"), "'$GG0000' is not a valid integer value");
  EXPECT_CONVERT_ERROR(TextToColor(""), "'$' is not a valid integer value");
  // The width is a minimum that never truncates: -1 with 2 digits still prints eight.
  EXPECT_EQ(IntToHex(10, 1), "A");
  EXPECT_EQ(IntToHex(10, 4), "000A");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
}

// ---------------------------------------------------------------------------
// Floating point

TEST(TextToFloat, ReadsDocumentNumbers) {
  struct Case {
    const char* Text;
    double Value;
  };
  // Underflow reads as 0 without an error (1e-400, a huge negative exponent, or a tiny mantissa
  // times a small exponent), and '.5' and '5.' are valid.
  for (const Case& C :
       {Case{"1.5", 1.5}, Case{"-2.25e3", -2250}, Case{"+4", 4}, Case{" 3 ", 3}, Case{".5", 0.5},
        Case{"5.", 5}, Case{"1E20", 1e20}, Case{"1.5E-7", 1.5e-7}, Case{"0", 0}, Case{"1e-400", 0},
        Case{"0.1", 0.1}, Case{"-1e-99999999999999999999", 0}, Case{"0.0000001e-320", 0}})
    EXPECT_EQ(TextToFloat(C.Text), C.Value) << C.Text;
  // Beyond the range of any exponent and without one.
  EXPECT_EQ(TextToFloat("0." + std::string(400, '0') + "1"), 0);
  // 17976931348623200 followed by 292 zeros rounds to the largest double. A 1 with 400 zeros, or
  // ...24 with 295 zeros, overflows, and the message quotes only an Excerpt of that long text.
  EXPECT_EQ(TextToFloat("17976931348623200" + std::string(292, '0')), std::numeric_limits<double>::max());
  for (const std::string& Text : {"1" + std::string(400, '0'), "17976931348624" + std::string(295, '0')})
    EXPECT_CONVERT_ERROR(TextToFloat(Text), "'" + Excerpt(Text) + "' is not a valid floating point value");
  // Overflow is an error rather than infinity (1e400, 1.8E308, 1.79769313486233E308). So are the
  // word INFINITY, a comma without the guard, hexadecimal and a lone point.
  for (const char* Text : {"", " ", "abc", "1,5", "1e", "1.5.3", "e5", "--1", "0x10", "1 2", "1e400",
                           "1.8E308", "1.79769313486233E308", "1E99999999999999999999", "INFINITY", "."})
    EXPECT_CONVERT_ERROR(TextToFloat(Text),
                         "'" + std::string(Text) + "' is not a valid floating point value");
}

// Values that become sizes take no "NAN" or infinity; the written forms of
// the largest values are still numbers.
TEST(TextToFiniteFloat, RefusesWhatIsNoFiniteNumber) {
  // NaN and infinity words are refused in any case and with any sign, although TextToFloat itself
  // reads inf as HUGE_VAL. Overflow and other text are refused as well.
  for (const char* Text : {"NAN", "nan", "INF", "-inf", "+INF", "1e400", "x"})
    EXPECT_CONVERT_ERROR(TextToFiniteFloat(Text),
                         "'" + std::string(Text) + "' is not a valid floating point value");
  EXPECT_EQ(TextToFiniteFloat("1.5"), 1.5);
  EXPECT_EQ(TextToFiniteFloat("1.79769313486232E308"), std::numeric_limits<double>::max());
}

// A huge text that does not convert is quoted only in part.
TEST(Conversions, QuoteAtMostALineOfTheText) {
  // The input is 80 characters with the bad one last, followed by 1 MiB of digits; all three
  // parsers quote just those 80 characters plus an ellipsis.
  const std::string Huge(1 << 20, '7');
  const std::string Quoted = std::string(79, '7') + "x\u2026";
  EXPECT_CONVERT_ERROR(StrToInt(Huge.substr(0, 79) + "x" + Huge),
                       "'" + Quoted + "' is not a valid integer value");
  EXPECT_CONVERT_ERROR(TextToFloat(Huge.substr(0, 79) + "x" + Huge),
                       "'" + Quoted + "' is not a valid floating point value");
  EXPECT_CONVERT_ERROR(StrToBool(Huge.substr(0, 79) + "x" + Huge),
                       "\"" + Quoted + "\" is not a valid Boolean value");
}

TEST(TextToFloat, AcceptsTheLocaleSeparatorToo) {
  // With a comma set, both separators are accepted, but one number may not mix them, and the
  // writers still use a point.
  TLocaleDecimalSeparatorGuard Comma(',');
  EXPECT_EQ(LocaleDecimalSeparator(), ',');
  EXPECT_EQ(TextToFloat("1.5"), 1.5);
  EXPECT_EQ(TextToFloat("1,5"), 1.5);
  EXPECT_EQ(TextToFloat("-0,25E2"), -25);
  EXPECT_CONVERT_ERROR(TextToFloat("1,5.3"), "'1,5.3' is not a valid floating point value");
  EXPECT_EQ(FloatToText(0.5), "0.5");
  EXPECT_EQ(FloatToFixedText(0.5, 2), "0.50");
}

TEST(TextToFloat, ReadsBackEveryWrittenValue) {
  const double Max = std::numeric_limits<double>::max();
  // FloatToText keeps 15 significant digits, so the largest double is written rounded up.
  EXPECT_EQ(FloatToText(-Max), "-1.79769313486232E308");
  // The 15 written digits of the largest Double round beyond it: still read.
  EXPECT_EQ(TextToFloat(FloatToText(Max)), Max);
  EXPECT_EQ(TextToFloat(FloatToText(-Max)), -Max);
  // The NAN, INF and -INF that FloatToText writes read back as NaN and ±HUGE_VAL.
  EXPECT_TRUE(std::isnan(TextToFloat(FloatToText(std::nan("")))));
  EXPECT_EQ(TextToFloat(FloatToText(HUGE_VAL)), HUGE_VAL);
  EXPECT_EQ(TextToFloat(FloatToText(-HUGE_VAL)), -HUGE_VAL);
  EXPECT_EQ(TextToFloat("inf"), HUGE_VAL);
  const double Tiny = std::numeric_limits<double>::denorm_min();
  // The smallest subnormal has a single bit of precision, so reading back is only checked to
  // within that value.
  EXPECT_NEAR(TextToFloat(FloatToText(Tiny)), Tiny, Tiny);
  // A fixed seed makes the 2000 values repeatable, with magnitudes spread from about 1e-300 to
  // 1e301.
  std::mt19937_64 Rng(11);
  std::uniform_real_distribution<double> Mantissa(-10, 10);
  std::uniform_int_distribution<int> Exponent(-300, 300);
  for (int I = 0; I < 2000; ++I) {
    const double V = Mantissa(Rng) * std::pow(10.0, Exponent(Rng));
    const double Back = TextToFloat(FloatToText(V));
    // 15 written digits keep the relative error within 1e-14.
    EXPECT_LE(std::fabs(Back - V), std::fabs(V) * 1e-14) << FloatToText(V);
    const double Fixed = TextToFloat(FloatToFixedText(V, 3));
    // Rounding to three decimals allows 5e-4 absolute error, plus a relative term for digits the
    // double lacks. Only values below 1e15 are held to this bound.
    if (std::fabs(V) < 1e15) {
      EXPECT_LE(std::fabs(Fixed - V), 5e-4 + std::fabs(V) * 1e-15);
    }
  }
}

TEST(FloatToText, ShortestGeneralFormWithPoint) {
  struct Case {
    double Value;
    const char* Text;
  };
  // Trailing zeros are dropped and E is uppercase with no '+'. The exponent form starts at 1e15
  // and below 1e-4 (0.0001 stays, 0.00001 becomes 1E-5). Negative zero prints as 0, and 15 digits
  // hide binary noise: 0.1+0.2 gives 0.3.
  for (const Case& C :
       {Case{0.5, "0.5"}, Case{100, "100"}, Case{1e20, "1E20"}, Case{0, "0"}, Case{-0.0, "0"},
        Case{-2.5, "-2.5"}, Case{1.5e-7, "1.5E-7"}, Case{0.0001, "0.0001"}, Case{0.00001, "1E-5"},
        Case{0.00012, "0.00012"}, Case{123456789012345.0, "123456789012345"}, Case{1e15, "1E15"},
        Case{1234567890123456.0, "1.23456789012346E15"}, Case{0.1 + 0.2, "0.3"},
        Case{1.0 / 3, "0.333333333333333"}, Case{2.0 / 3, "0.666666666666667"}, Case{-1e-300, "-1E-300"},
        Case{1e100, "1E100"}, Case{12.5e10, "125000000000"}})
    EXPECT_EQ(FloatToText(C.Value), C.Text) << C.Value;
  EXPECT_EQ(FloatToText(std::nan("")), "NAN");
  EXPECT_EQ(FloatToText(HUGE_VAL), "INF");
  EXPECT_EQ(FloatToText(-HUGE_VAL), "-INF");
}

TEST(FloatToFixedText, ExactDecimalsAtMostEighteenDigits) {
  struct Case {
    double Value;
    int Decimals;
    const char* Text;
  };
  // Exact ties round to even (0.125 gives 0.12, 0.375 gives 0.38, -1.25 gives -1.2). Other values
  // round by their stored binary value: 2.675 lies just below, so it gives 2.67. -0.001 loses its
  // sign. Decimals clamp to 0..18, at most 18 significant digits are exact, later ones print as
  // zeros, and values too large fall back to the exponent form.
  for (const Case& C :
       {Case{1.5, 2, "1.50"}, Case{123.456, 0, "123"}, Case{-1.25, 1, "-1.2"}, Case{0.125, 2, "0.12"},
        Case{0.375, 2, "0.38"}, Case{2.675, 2, "2.67"}, Case{-0.001, 2, "0.00"}, Case{0, 3, "0.000"},
        Case{1, -2, "1"}, Case{1, 25, "1.000000000000000000"}, Case{0.1, 18, "0.100000000000000006"},
        Case{123456789.123456789, 15, "123456789.123456791000000"}, Case{1e20, 2, "1E20"},
        Case{99.999, 2, "100.00"}})
    EXPECT_EQ(FloatToFixedText(C.Value, C.Decimals), C.Text) << C.Value << " " << C.Decimals;
  EXPECT_EQ(FloatToFixedText(HUGE_VAL, 2), "INF");
}

TEST(FloatToText, IgnoresACommaDecimalProcessLocale) {
  // The name is copied because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const char* Old = std::setlocale(LC_ALL, nullptr);
  const std::string Saved = Old ? Old : "C";
  const char* Comma = nullptr;
  // POSIX names, then Windows names.
  for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "sl_SI.UTF-8", "de_DE", "nl_NL.UTF-8",
                           "German_Germany.1252", "German", "de-DE"})
    if ((Comma = std::setlocale(LC_ALL, Name)) != nullptr) break;
#if defined(VT_TEST_LOCALES) && !defined(_WIN32)
  if (Comma == nullptr) {
    // The build generates a German locale of its own for this test.
    setenv("LOCPATH", VT_TEST_LOCALES, 1);
    Comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
  }
#endif
  if (Comma == nullptr) GTEST_SKIP() << "no comma-decimal locale installed";
  // A comma decimal point proves the locale took effect, so the checks below show that the
  // writers, the list writer, the parser and Fmt all ignore it.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(FloatToText(0.5), "0.5");
  EXPECT_EQ(FloatToText(1.5e-7), "1.5E-7");
  EXPECT_EQ(FloatToFixedText(2.25, 1), "2.2");
  EXPECT_EQ(FloatArrayToText({1.5, 2}), "1.5;2");
  EXPECT_EQ(TextToFloat("1.5"), 1.5);
  EXPECT_EQ(Fmt("%g|%.2f", 0.5, 1.25), "0.5|1.25");
  // Restored so that later tests run under the locale the process started with.
  std::setlocale(LC_ALL, Saved.c_str());
}

// ---------------------------------------------------------------------------
// Lists

TEST(ByteSet, TextBothWays) {
  TByteSet S;
  EXPECT_EQ(ByteSetToText(S), "");
  S.set(255).set(0).set(7);
  // Members are listed in ascending order, separated by ';'.
  EXPECT_EQ(ByteSetToText(S), "0;7;255");
  EXPECT_EQ(TextToByteSet("0;7;255"), S);
  TByteSet Five;
  Five.set(5);
  // Numbers outside 0..255 are dropped silently and one trailing separator is allowed, but an
  // empty element inside the list fails as an integer.
  EXPECT_EQ(TextToByteSet("300;-1;5"), Five);
  TByteSet OneTwo;
  OneTwo.set(1).set(2);
  EXPECT_EQ(TextToByteSet("1;2;"), OneTwo);
  EXPECT_EQ(TextToByteSet(""), TByteSet());
  EXPECT_CONVERT_ERROR(TextToByteSet("1;;2"), "'' is not a valid integer value");
  EXPECT_CONVERT_ERROR(TextToByteSet("1;x"), "'x' is not a valid integer value");
}

TEST(FloatArray, TextBothWays) {
  EXPECT_EQ(FloatArrayToText({}), "");
  EXPECT_EQ(FloatArrayToText({1.5, 2, -0.25}), "1.5;2;-0.25");
  EXPECT_EQ(FloatArrayToFixedText({1, 2.5}, 1), "1.0;2.5");
  EXPECT_EQ(TextToFloatArray("1.5;2;-0.25"), (floatarray{1.5, 2, -0.25}));
  EXPECT_EQ(TextToFloatArray("7"), (floatarray{7}));
  EXPECT_TRUE(TextToFloatArray("").empty());
  // Unlike byte sets, a trailing separator here makes an empty element, which fails.
  EXPECT_CONVERT_ERROR(TextToFloatArray("1;2;"), "'' is not a valid floating point value");
  EXPECT_CONVERT_ERROR(TextToFloatArray("1;a;2"), "'a' is not a valid floating point value");
}

TEST(FontStyle, Letters) {
  EXPECT_EQ(FontStyleToLetters({}), "");
  EXPECT_EQ(FontStyleToLetters({fsItalic}), "I");
  // Letters come out in the fixed order B, I, U. Strike-out has no letter, so it is lost on
  // writing and 'S' reads as nothing. Reading ignores case, repeats, blanks and unknown letters.
  EXPECT_EQ(FontStyleToLetters({fsStrikeOut, fsUnderline, fsItalic, fsBold}), "BIU");
  EXPECT_EQ(LettersToFontStyle("bu"), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(LettersToFontStyle("x"), TFontStyles());
  EXPECT_EQ(LettersToFontStyle("S"), TFontStyles());
  EXPECT_EQ(LettersToFontStyle("iIiB "), (TFontStyles{fsItalic, fsBold}));
  TFontStyles S{fsBold, fsItalic};
  EXPECT_TRUE(S.Contains(fsBold));
  EXPECT_FALSE((S - TFontStyles{fsBold}).Contains(fsBold));
  EXPECT_EQ(S * (TFontStyles{fsItalic, fsUnderline}), (TFontStyles{fsItalic}));
  // FromBits keeps only the low four bits, one for each style.
  EXPECT_EQ(TFontStyles::FromBits(0xFF).Bits(), 0x0F);
}

TEST(DateTimeToText, IsoPatternWith24Hours) {
  std::tm T{};
  // tm_year counts from 1900 and tm_mon from 0, as the expected text shows. Hours use a 24-hour
  // clock, so midnight is 00.
  T.tm_year = 121;
  T.tm_mon = 2;
  T.tm_mday = 5;
  T.tm_hour = 14;
  T.tm_min = 7;
  T.tm_sec = 9;
  EXPECT_EQ(DateTimeToText(T), "2021-03-05T14:07:09");
  T.tm_hour = 0;
  EXPECT_EQ(DateTimeToText(T), "2021-03-05T00:07:09");
  // The overload taking a clock time gives the same 19-character pattern.
  EXPECT_EQ(DateTimeToText(std::chrono::system_clock::now()).size(), 19u);
}

}  // namespace
}  // namespace vt
