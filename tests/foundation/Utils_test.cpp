/*
 * Unit tests for the foundation string helpers: float tolerance, UTF-8/UTF-16/UTF-32 conversion,
 * case folding and comparison, character-counted substrings, excerpts, user messages, default
 * extensions and splitting. Each test calls a helper directly with fixed inputs and checks the
 * exact result, so the tests share no state. Positions and lengths count characters, not bytes,
 * and an invalid byte counts as one character. Invalid input turns into U+FFFD or is kept as it
 * is; it never makes a helper fail.
 */
#include "foundation/Utils.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "foundation/XUtils.h"

namespace vt {
namespace {

// FloatEqual needs a gap strictly below the tolerance, so 0 and 1e-12 differ. SameFloat accepts
// the tolerance itself near zero (1e-12 passes, 2e-12 fails) and scales it by the smaller
// magnitude: at 1e6 the allowed gap is about 1e-6, so 1e-7 passes and 1e-5 fails.
TEST(FloatCompare, ToleranceRules) {
  EXPECT_EQ(GetFloatTolerance(), 1e-12);
  EXPECT_TRUE(FloatEqual(1, 1 + 1e-13));
  EXPECT_FALSE(FloatEqual(0, 1e-12));
  EXPECT_TRUE(SameFloat(0, 1e-12));
  EXPECT_FALSE(SameFloat(0, 2e-12));
  EXPECT_TRUE(SameFloat(1e6, 1e6 + 1e-7));  // relative to the smaller magnitude
  EXPECT_FALSE(SameFloat(1e6, 1e6 + 1e-5));
  EXPECT_FALSE(SameFloat(-1, 1));
}

// ---------------------------------------------------------------------------
// UTF-8

TEST(Utf8, InvalidBytesDecodeToOneReplacementEach) {
  struct Case {
    const char* Bytes;
    std::u32string Chars;
  };
  // Valid sequences of one to four bytes decode to one code point each. A lead byte cut short
  // gives one U+FFFD, and the byte after it is read afresh ("\xC3z"). Each byte of a form UTF-8
  // forbids (overlong, surrogate, above U+10FFFF), and each stray or invalid byte, gives its own
  // U+FFFD.
  for (const Case& C :
       {Case{"a\xC3\xA9", U"a\u00E9"}, Case{"\xE2\x82\xAC", U"\u20AC"},
        Case{"\xF0\x9F\x8C\xB3", U"\U0001F333"}, Case{"\xC3", U"\uFFFD"}, Case{"\xC3z", U"\uFFFDz"},
        Case{"\xC0\xAF", U"\uFFFD\uFFFD"}, Case{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        Case{"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, Case{"\xFF", U"\uFFFD"},
        Case{"\x80x", U"\uFFFDx"}})
    EXPECT_EQ(Utf8ToUtf32(C.Bytes), C.Chars) << C.Bytes;
  EXPECT_EQ(Utf32ToUtf8(U"a\u00E9\u20AC\U0001F333"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xB3");
  // A surrogate and a value above U+10FFFF cannot be encoded, so each is written as the three-byte
  // U+FFFD.
  EXPECT_EQ(Utf32ToUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf32ToUtf8(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");
  // Three two-byte letters plus one invalid byte count as 4 characters, not 7 bytes.
  EXPECT_EQ(Utf8Length("čšž\xFF"), 4);
}

// The wide file names of Windows: pairs both ways, a lone surrogate (which a
// Windows file name may hold) becomes U+FFFD.
TEST(Utf16, BothWaysWithPairsAndLoneSurrogates) {
  struct Case {
    std::u16string Wide;
    std::string Utf8;
  };
  // Each case is checked in both directions, so valid text, including the empty string and a pair
  // above U+FFFF, must survive the round trip.
  for (const Case& C : {Case{u"", ""}, Case{u"Odločitev.vrn", "Odlo\xC4\x8Ditev.vrn"},
                        Case{u"\u20AC\U0001F333", "\xE2\x82\xAC\xF0\x9F\x8C\xB3"}}) {
    EXPECT_EQ(Utf16ToUtf8(C.Wide), C.Utf8) << C.Utf8;
    EXPECT_EQ(Utf8ToUtf16(C.Utf8), C.Wide) << C.Utf8;
  }
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}),
            "a\xEF\xBF\xBD"
            "b");
  // A low surrogate first and a high surrogate last are both unpaired, so the reversed pair gives
  // two replacements rather than one code point.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), char16_t(0xD83C)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---------------------------------------------------------------------------
// Case rules

TEST(LocaleCase, LatinLettersFoldTheSameEverywhere) {
  // The Ansi functions fold by character and not by process locale: Latin letters with diacritics,
  // Greek and Cyrillic map both ways.
  EXPECT_EQ(AnsiUpperCase("čšžćđ äöüé ÿ ab"), "ČŠŽĆĐ ÄÖÜÉ Ÿ AB");
  EXPECT_EQ(AnsiLowerCase("ČŠŽĆĐ ÄÖÜÉ Ÿ AB"), "čšžćđ äöüé ÿ ab");
  // Characters without a single uppercase form (ß) and symbols (×, ÷) stay unchanged.
  EXPECT_EQ(AnsiUpperCase("ß×÷ łńőŕ"), "ß×÷ ŁŃŐŔ");
  EXPECT_EQ(AnsiUpperCase("αβγ жя"), "ΑΒΓ ЖЯ");
  EXPECT_EQ(AnsiUpperCase("a\xFF"
                          "b"),
            "A\xFF"
            "B");  // invalid bytes kept
  // UpperCase and LowerCase fold only ASCII letters, so č and Č pass through.
  EXPECT_EQ(UpperCase("abč"), "ABč");
  EXPECT_EQ(LowerCase("ABČ"), "abČ");
}

// Case is folded before comparing. When one text is a prefix of the other, the shorter sorts
// first. č sorts after c, and distinct invalid bytes still compare unequal. AnsiCompareStr keeps
// case, putting A before a.
TEST(LocaleCase, CompareTextIgnoresCaseOnly) {
  EXPECT_EQ(AnsiCompareText("ČAS", "čas"), 0);
  EXPECT_TRUE(AnsiSameText("Ärger", "äRGER"));
  EXPECT_LT(AnsiCompareText("a", "B"), 0);
  EXPECT_GT(AnsiCompareText("b", "A"), 0);
  EXPECT_LT(AnsiCompareText("abc", "ABCD"), 0);
  EXPECT_GT(AnsiCompareText("abcd", "ABC"), 0);
  EXPECT_LT(AnsiCompareText("c", "č"), 0);
  EXPECT_NE(AnsiCompareText("\xFE", "\xFF"), 0);
  EXPECT_EQ(AnsiCompareText("", ""), 0);
  EXPECT_LT(AnsiCompareStr("A", "a"), 0);
  EXPECT_EQ(AnsiCompareStr("č", "č"), 0);
}

// Every control character, such as \x01 and \x1F, is stripped from the ends like a blank, while
// inner blanks stay.
TEST(Trim, RemovesControlCharactersAndBlanks) {
  EXPECT_EQ(Trim(" \t\r\n\x01 a b \x1F"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");
}

// ---------------------------------------------------------------------------
// Pieces

TEST(Pieces, PositionsCountCharacters) {
  // A count past the end clamps to the whole text, and zero or a negative count gives an empty
  // one.
  EXPECT_EQ(LeftStr("abc", 2), "ab");
  EXPECT_EQ(LeftStr("abc", 5), "abc");
  EXPECT_EQ(LeftStr("abc", 0), "");
  EXPECT_EQ(LeftStr("abc", -1), "");
  EXPECT_EQ(LeftStr("čšž", 2), "čš");
  EXPECT_EQ(LeftStr("a\xFF"
                    "b",
                    2),
            "a\xFF");
  // Positions are 1-based: RestStr from 3 of abcd gives cd, and a start of 0 behaves as 1.
  EXPECT_EQ(RestStr("abcd", 3), "cd");
  EXPECT_EQ(RestStr("abcd", 0), "abcd");
  EXPECT_EQ(RestStr("abcd", 9), "");
  EXPECT_EQ(RestStr("čšž", 2), "šž");
  // MidStr takes an inclusive From..To range: 2..4 of abcdef is bcd. A reversed range is empty,
  // and an end past the length is clamped.
  EXPECT_EQ(MidStr("abcdef", 2, 4), "bcd");
  EXPECT_EQ(MidStr("abcdef", 4, 2), "");
  EXPECT_EQ(MidStr("abcdef", 5, 99), "ef");
  EXPECT_EQ(MidStr("čšžđ", 2, 3), "šž");
  // CharAt is 1-based, so position 0 and positions past the end give the null character.
  EXPECT_EQ(CharAt("abc", 0), U'\0');
  EXPECT_EQ(CharAt("abc", 4), U'\0');
  EXPECT_EQ(CharAt("abc", 2), U'b');
  EXPECT_EQ(CharAt("ačc", 2), U'č');
}

TEST(Pieces, CountRepeatReplace) {
  EXPECT_EQ(CountChar("a;b;;c", ';'), 3);
  EXPECT_EQ(CountChar("ščš", U'š'), 2);
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar(U'ž', 2), "žž");
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('x', -4), "");
  EXPECT_EQ(ReplaceChar("a.b.c", '.', ','), "a,b,c");
  EXPECT_EQ(ReplaceChar("čač", U'č', 'c'), "cac");
  // Matches are found left to right without overlap: in aaa the first two a's become b and the
  // third stays, giving ba. The replacement is never rescanned, and an empty pattern leaves the
  // text as it is.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("a&b&c", "&", "&amp;"), "a&amp;b&amp;c");
  EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
  EXPECT_EQ(ReplaceAll("abc", "", "y"), "abc");
  // Both split at the first separator; with none, both return the whole text.
  EXPECT_EQ(BeforeStr("key=value=x", "="), "key");
  EXPECT_EQ(AfterStr("key=value=x", "="), "value=x");
  EXPECT_EQ(BeforeStr("abc", "="), "abc");
  EXPECT_EQ(AfterStr("abc", "="), "abc");
}

// The default limit is 80 characters. 81 a's become 80 plus an ellipsis (three bytes), so even a
// 50 MiB input gives 83 bytes, and a limit of 0 leaves only the ellipsis.
TEST(Excerpt, QuotesAtMostTheCharactersGiven) {
  EXPECT_EQ(Excerpt("short"), "short");
  EXPECT_EQ(Excerpt(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(Excerpt(std::string(81, 'a')), std::string(80, 'a') + "\u2026");
  EXPECT_EQ(Excerpt("čččč", 2), "čč\u2026");
  EXPECT_EQ(Excerpt("abc", 0), "\u2026");
  EXPECT_EQ(Excerpt(std::string(50 << 20, 'z')).size(), 80u + 3u);
}

// What the user is told: our own messages as they stand, the library's in
// words, and no line longer than a screen's worth.
TEST(UserMessage, NamesNoBareLibraryException) {
  // bad_alloc gets fixed words, EConvertError passes unchanged, and other standard exceptions are
  // marked as internal errors.
  EXPECT_EQ(UserMessage(std::bad_alloc()), "Out of memory");
  EXPECT_EQ(UserMessage(EConvertError("'x' is not a valid integer value")),
            "'x' is not a valid integer value");
  EXPECT_EQ(UserMessage(std::length_error("basic_string::_M_create")),
            "Internal error: basic_string::_M_create");
  // Each line is cut to 1000 characters plus an ellipsis on its own, so the second line survives
  // after the first is cut.
  const std::string message = UserMessage(Exception(std::string(5000, 'm') + "\nsecond line"));
  EXPECT_EQ(message, std::string(1000, 'm') + "\u2026\nsecond line");
}

TEST(DefaultExt, AppendsOnlyWithoutExtension) {
  struct Case {
    const char* Name;
    const char* Result;
  };
  // Only the last path part is searched for a dot: dir.d and a.b, behind either kind of slash, do
  // not count.
  for (const Case& C :
       {Case{"tree", "tree.emf"}, Case{"tree.x", "tree.x"}, Case{"dir.d/tree", "dir.d/tree.emf"},
        Case{"C:\\a.b\\tree", "C:\\a.b\\tree.emf"}, Case{"dir/t.vrt", "dir/t.vrt"}, Case{"", ".emf"}})
    EXPECT_EQ(DefaultExt(C.Name, ".emf"), C.Result) << C.Name;
}

TEST(Split, FirstWordFirstAndNext) {
  struct Case {
    const char* Input;
    const char* Sep;
    const char* First;
    const char* Rest;
  };
  // SplitFirst moves the text before the first separator into First, drops the separator and
  // leaves the rest in S; with no separator, all of S moves. An empty separator splits on blanks:
  // outer blanks are skipped, but runs inside the rest stay (two  three).
  for (const Case& C : {Case{"a;b", ";", "a", "b"}, Case{"ab", ";", "ab", ""}, Case{";b", ";", "", "b"},
                        Case{"a;", ";", "a", ""}, Case{"a::b::c", "::", "a", "b::c"},
                        Case{"  one two  three ", "", "one", "two  three"}, Case{"  one  ", "", "one", ""},
                        Case{"   ", "", "", ""}, Case{"", ";", "", ""}}) {
    std::string S = C.Input;
    // First starts as junk to prove that every case overwrites it, empty results included.
    std::string First = "junk";
    SplitFirst(S, C.Sep, First);
    EXPECT_EQ(First, C.First) << C.Input;
    EXPECT_EQ(S, C.Rest) << C.Input;
  }
  std::string S = "x;y;z";
  std::string First;
  // SplitNext splits at one character, either ASCII or a code point.
  SplitNext(S, ';', First);
  EXPECT_EQ(First, "x");
  EXPECT_EQ(S, "y;z");
  S = "ačb";
  SplitNext(S, U'č', First);
  EXPECT_EQ(First, "a");
  EXPECT_EQ(S, "b");
  S = " w1 w2";
  SplitFirstWord(S, First);
  EXPECT_EQ(First, "w1");
  EXPECT_EQ(S, "w2");
  int A = 1, B = 2;
  SwapInt(A, B);
  EXPECT_EQ(A, 2);
  EXPECT_EQ(B, 1);
}

}  // namespace
}  // namespace vt
