/*
 * Implements the UTF-8 string helpers. Every character-level operation walks the bytes with
 * DecodeAt, which yields one code point and its byte length, so positions, lengths, case mapping
 * and comparison agree that an invalid byte counts as one character. ByteOffset turns 1-based
 * character positions into byte offsets for the substring functions. MapChars rebuilds a string
 * through a per-character function and copies invalid bytes unchanged. CompareChars drives both
 * comparisons. The case rules are fixed code, independent of the machine's locale, while trimming,
 * splitting and ReplaceAll work on bytes.
 */
#include "foundation/Utils.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

#include "foundation/Base.h"

namespace vt {

// ---------------------------------------------------------------------------
// Floating-point tolerance.

double GetFloatTolerance() {
  return FloatTolerance;
}

bool FloatEqual(double A, double B) {
  return std::fabs(A - B) < FloatTolerance;
}

bool SameFloat(double A, double B) {
  // The tolerance scales with the smaller magnitude but never drops below 1e-12. For A = 1e6 and B
  // = 1e6 + 1e-7 it is 1e-6, so they are the same, though FloatEqual calls them different.
  const double Epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
  return std::fabs(A - B) <= Epsilon;
}

// ---------------------------------------------------------------------------
// UTF-8.

namespace {

// What DecodeAt returns for a byte it cannot decode, and what AppendUtf8 writes for a code point
// it cannot encode.
constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char C) {
  return (C & 0xC0) == 0x80;
}

// Decodes the character starting at S[Pos]; Len receives the number of bytes
// it takes (1 for an invalid byte, which decodes to U+FFFD).
char32_t DecodeAt(std::string_view S, size_t Pos, size_t& Len) {
  const auto B0 = static_cast<unsigned char>(S[Pos]);
  Len = 1;
  if (B0 < 0x80) return B0;
  size_t Need;
  char32_t Cp;
  char32_t Min;
  // The lead byte fixes the count of continuation bytes and the smallest code point that form may
  // hold, as anything smaller is an overlong form. A byte 0x80–0xBF or 0xF8–0xFF cannot lead and
  // decodes alone.
  if ((B0 & 0xE0) == 0xC0) {
    Need = 1, Cp = B0 & 0x1F, Min = 0x80;
  } else if ((B0 & 0xF0) == 0xE0) {
    Need = 2, Cp = B0 & 0x0F, Min = 0x800;
  } else if ((B0 & 0xF8) == 0xF0) {
    Need = 3, Cp = B0 & 0x07, Min = 0x10000;
  } else {
    return Replacement;
  }
  // The last continuation byte sits at Pos + Need, so that index must be below S.size(). A
  // sequence cut off by the end of S decodes as its lead byte alone.
  if (Pos + Need >= S.size()) return Replacement;
  for (size_t K = 1; K <= Need; ++K) {
    const auto B = static_cast<unsigned char>(S[Pos + K]);
    if (!IsContinuation(B)) return Replacement;
    Cp = (Cp << 6) | (B & 0x3F);
  }
  // Example: bytes C4 8D give (0x04 << 6) | 0x0D = 0x10D, while C0 80 give 0, below Min 0x80, and
  // are rejected. Len stays 1 on rejection, so decoding resumes at the very next byte.
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return Replacement;
  Len = Need + 1;
  return Cp;
}

// Byte offset of the character at 0-based character index N (S.size() when
// S has fewer characters).
size_t ByteOffset(std::string_view S, int N) {
  size_t Pos = 0;
  // Stops at the end of S, so a position past the last character gives S.size() instead of
  // failing.
  for (int I = 0; I < N && Pos < S.size(); ++I) {
    size_t Len;
    DecodeAt(S, Pos, Len);
    Pos += Len;
  }
  return Pos;
}

// Maps every character of S through F, keeping invalid bytes as they are.
template <typename Fn>
std::string MapChars(std::string_view S, Fn F) {
  std::string Out;
  Out.reserve(S.size());
  size_t Pos = 0;
  while (Pos < S.size()) {
    size_t Len;
    const char32_t Cp = DecodeAt(S, Pos, Len);
    // An invalid byte shows as U+FFFD with length 1 from a byte 0x80 or above. A correctly encoded
    // U+FFFD takes three bytes and goes through F like any other character.
    if (Cp == Replacement && Len == 1 && static_cast<unsigned char>(S[Pos]) >= 0x80)
      Out += S[Pos];
    else
      AppendUtf8(Out, F(Cp));
    Pos += Len;
  }
  return Out;
}

bool IsTrimmed(char C) {
  // Works on bytes, and every byte of a multi-byte character is 0x80 or above, so such characters
  // are never trimmed.
  return static_cast<unsigned char>(C) <= 32;
}

}  // namespace

void AppendUtf8(std::string& Out, char32_t Cp) {
  // One to four bytes by range (below 0x80, 0x800, 0x10000, then up to 0x10FFFF); for example
  // 0x10D is written C4 8D.
  if (Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) Cp = Replacement;
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

std::u32string Utf8ToUtf32(std::string_view S) {
  std::u32string Out;
  Out.reserve(S.size());
  size_t Pos = 0;
  while (Pos < S.size()) {
    size_t Len;
    Out += DecodeAt(S, Pos, Len);
    Pos += Len;
  }
  return Out;
}

std::string Utf32ToUtf8(std::u32string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (char32_t Cp : S) AppendUtf8(Out, Cp);
  return Out;
}

std::u16string Utf8ToUtf16(std::string_view S) {
  std::u16string Out;
  Out.reserve(S.size());
  // A code point above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
  // D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
  for (char32_t Cp : Utf8ToUtf32(S)) {
    if (Cp >= 0x10000) {
      Cp -= 0x10000;
      Out += static_cast<char16_t>(0xD800 + (Cp >> 10));
      Out += static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
    } else {
      Out += static_cast<char16_t>(Cp);
    }
  }
  return Out;
}

std::string Utf16ToUtf8(std::u16string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    char32_t Cp = S[I];
    if (Cp >= 0xD800 && Cp <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
      Cp = 0x10000 + ((Cp - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    }
    AppendUtf8(Out, Cp);  // a lone surrogate becomes U+FFFD
  }
  return Out;
}

std::string CharToUtf8(char32_t Ch) {
  std::string Out;
  AppendUtf8(Out, Ch);
  return Out;
}

int Utf8Length(std::string_view S) {
  int N = 0;
  size_t Pos = 0;
  while (Pos < S.size()) {
    size_t Len;
    DecodeAt(S, Pos, Len);
    Pos += Len;
    // Counts DecodeAt steps, so each invalid byte counts as one character.
    ++N;
  }
  return N;
}

// ---------------------------------------------------------------------------
// Case rules.

char32_t AnsiUpperChar(char32_t Ch) {
  if (Ch < 0x80) return (Ch >= 'a' && Ch <= 'z') ? Ch - 32 : Ch;
  if (Ch < 0x100) {
    // Small letters 0xE0–0xFE sit 32 above their capitals, except 0xF7, the division sign. ÿ
    // (0xFF) has its capital at 0x178 in Latin Extended-A.
    if (Ch >= 0xE0 && Ch <= 0xFE && Ch != 0xF7) return Ch - 32;
    if (Ch == 0xFF) return 0x178;
    return Ch;  // ß and µ have no single-character upper case here
  }
  if (Ch <= 0x17F) {
    if (Ch == 0x131) return 'I';  // dotless i
    if (Ch == 0x17F) return 'S';  // long s
    // In these ranges capitals are even and small letters odd, so an odd code point drops by one:
    // 0x10D (č) becomes 0x10C (Č).
    if ((Ch >= 0x100 && Ch <= 0x12F) || (Ch >= 0x132 && Ch <= 0x137) || (Ch >= 0x14A && Ch <= 0x177))
      return (Ch & 1) ? Ch - 1 : Ch;
    // Here the pairing is shifted, with capitals odd and small letters even, so 0x17E (ž) becomes
    // 0x17D (Ž).
    if ((Ch >= 0x139 && Ch <= 0x148) || (Ch >= 0x179 && Ch <= 0x17E)) return (Ch & 1) ? Ch : Ch - 1;
    return Ch;
  }
  // Greek.
  if (Ch >= 0x3B1 && Ch <= 0x3C9 && Ch != 0x3C2) return Ch - 32;
  if (Ch == 0x3C2) return 0x3A3;  // final sigma
  if (Ch == 0x3AC) return 0x386;
  // Accented έ, ή, ί (0x3AD–0x3AF) map 37 down to 0x388–0x38A; ύ and ώ (0x3CD, 0x3CE) map 63 down
  // to 0x38E and 0x38F.
  if (Ch >= 0x3AD && Ch <= 0x3AF) return Ch - 37;
  if (Ch == 0x3CC) return 0x38C;
  if (Ch == 0x3CD || Ch == 0x3CE) return Ch - 63;
  // Cyrillic.
  if (Ch >= 0x430 && Ch <= 0x44F) return Ch - 32;
  // Cyrillic 0x430–0x44F map 32 down to 0x410–0x42F, and 0x450–0x45F map 80 down to 0x400–0x40F.
  if (Ch >= 0x450 && Ch <= 0x45F) return Ch - 80;
  return Ch;
}

char32_t AnsiLowerChar(char32_t Ch) {
  if (Ch < 0x80) return (Ch >= 'A' && Ch <= 'Z') ? Ch + 32 : Ch;
  if (Ch < 0x100) {
    // Capitals 0xC0–0xDE move 32 up, except 0xD7, the multiplication sign.
    if (Ch >= 0xC0 && Ch <= 0xDE && Ch != 0xD7) return Ch + 32;
    return Ch;
  }
  if (Ch <= 0x17F) {
    if (Ch == 0x130) return 'i';  // dotted capital I
    if (Ch == 0x178) return 0xFF;
    // The mirror of AnsiUpperChar's pairing: even capitals gain one here, odd capitals in the next
    // two ranges.
    if ((Ch >= 0x100 && Ch <= 0x12F) || (Ch >= 0x132 && Ch <= 0x137) || (Ch >= 0x14A && Ch <= 0x177))
      return (Ch & 1) ? Ch : Ch + 1;
    if ((Ch >= 0x139 && Ch <= 0x148) || (Ch >= 0x179 && Ch <= 0x17E)) return (Ch & 1) ? Ch + 1 : Ch;
    return Ch;
  }
  // Greek.
  if (Ch >= 0x391 && Ch <= 0x3A9 && Ch != 0x3A2) return Ch + 32;
  if (Ch == 0x386) return 0x3AC;
  if (Ch >= 0x388 && Ch <= 0x38A) return Ch + 37;
  if (Ch == 0x38C) return 0x3CC;
  if (Ch == 0x38E || Ch == 0x38F) return Ch + 63;
  // Cyrillic.
  if (Ch >= 0x410 && Ch <= 0x42F) return Ch + 32;
  // Checked after 0x410–0x42F, so only 0x400–0x40F map 80 up, to 0x450–0x45F.
  if (Ch >= 0x400 && Ch <= 0x40F) return Ch + 80;
  return Ch;
}

std::string AnsiUpperCase(std::string_view S) {
  // The byte length can change: dotless ı (two bytes) becomes I (one byte).
  return MapChars(S, AnsiUpperChar);
}

std::string AnsiLowerCase(std::string_view S) {
  return MapChars(S, AnsiLowerChar);
}

namespace {

// Compares character by character; invalid bytes compare as U+FFFD followed
// by their byte value, so that different texts never compare equal.
template <typename Fold>
int CompareChars(std::string_view S1, std::string_view S2, Fold F) {
  size_t P1 = 0, P2 = 0;
  while (P1 < S1.size() && P2 < S2.size()) {
    size_t L1, L2;
    char32_t C1 = DecodeAt(S1, P1, L1);
    char32_t C2 = DecodeAt(S2, P2, L2);
    C1 = F(C1);
    C2 = F(C2);
    // The first differing folded code point decides, so the order is by code point, not by a
    // locale's collation.
    if (C1 != C2) return C1 < C2 ? -1 : 1;
    // Two invalid bytes both decode to U+FFFD; their raw bytes then decide, so 0x80 and 0x81 do
    // not compare equal.
    if (C1 == Replacement && S1[P1] != S2[P2]) {
      const auto B1 = static_cast<unsigned char>(S1[P1]);
      const auto B2 = static_cast<unsigned char>(S2[P2]);
      return B1 < B2 ? -1 : 1;
    }
    P1 += L1;
    P2 += L2;
  }
  // When one text is a prefix of the other, the longer one sorts after it.
  if (P1 < S1.size()) return 1;
  if (P2 < S2.size()) return -1;
  return 0;
}

}  // namespace

int AnsiCompareText(std::string_view S1, std::string_view S2) {
  // Both sides are upper-cased before comparing, so "č" equals "Č", and final sigma equals sigma,
  // as both become 0x3A3.
  return CompareChars(S1, S2, AnsiUpperChar);
}

bool AnsiSameText(std::string_view S1, std::string_view S2) {
  return AnsiCompareText(S1, S2) == 0;
}

int AnsiCompareStr(std::string_view S1, std::string_view S2) {
  return CompareChars(S1, S2, [](char32_t C) { return C; });
}

std::string UpperCase(std::string_view S) {
  std::string Out(S);
  for (char& C : Out)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return Out;
}

std::string LowerCase(std::string_view S) {
  std::string Out(S);
  for (char& C : Out)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return Out;
}

// ---------------------------------------------------------------------------
// Trimming.

std::string Trim(std::string_view S) {
  return TrimLeft(TrimRight(S));
}

std::string TrimLeft(std::string_view S) {
  size_t B = 0;
  while (B < S.size() && IsTrimmed(S[B])) ++B;
  return std::string(S.substr(B));
}

std::string TrimRight(std::string_view S) {
  size_t E = S.size();
  while (E > 0 && IsTrimmed(S[E - 1])) --E;
  return std::string(S.substr(0, E));
}

// ---------------------------------------------------------------------------
// Pieces of strings.

std::string LeftStr(std::string_view S, int N) {
  if (N <= 0) return {};
  // ByteOffset(S, N) is the byte just after the N-th character, so the cut always falls on a
  // character boundary.
  return std::string(S.substr(0, ByteOffset(S, N)));
}

std::string RestStr(std::string_view S, int P) {
  if (P < 1) P = 1;
  return std::string(S.substr(ByteOffset(S, P - 1)));
}

std::string MidStr(std::string_view S, int P, int Q) {
  if (P < 1) P = 1;
  if (Q < P) return {};
  const size_t B = ByteOffset(S, P - 1);
  const std::string_view Rest = S.substr(B);
  // Example: S "abcdef", P 2, Q 4. B is 1, Rest is "bcdef", and its first Q - P + 1 = 3 characters
  // give "bcd". A P past the end gives empty text.
  return std::string(Rest.substr(0, ByteOffset(Rest, Q - P + 1)));
}

char32_t CharAt(std::string_view S, int P) {
  if (P < 1) return 0;
  const size_t B = ByteOffset(S, P - 1);
  // B equals S.size() when P is past the last character.
  if (B >= S.size()) return 0;
  size_t Len;
  return DecodeAt(S, B, Len);
}

std::string Excerpt(std::string_view S, int MaxChars) {
  // "abcdef" with MaxChars 3 gives "abc…", and with 6 or more it comes back unchanged. A negative
  // MaxChars counts as 0, giving just "…" for any non-empty S.
  const size_t Cut = ByteOffset(S, std::max(MaxChars, 0));
  if (Cut >= S.size()) return std::string(S);
  return std::string(S.substr(0, Cut)) + "\u2026";
}

int CountChar(std::string_view S, char32_t Ch) {
  int N = 0;
  size_t Pos = 0;
  while (Pos < S.size()) {
    size_t Len;
    // Comparison is on decoded code points, so Ch = U+FFFD also counts each invalid byte.
    if (DecodeAt(S, Pos, Len) == Ch) ++N;
    Pos += Len;
  }
  return N;
}

std::string RepeatChar(char32_t Ch, int N) {
  std::string Out;
  if (N <= 0) return Out;
  const std::string One = CharToUtf8(Ch);
  Out.reserve(One.size() * static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) Out += One;
  return Out;
}

std::string ReplaceChar(std::string_view S, char32_t Ch1, char32_t Ch2) {
  // Goes through MapChars, so invalid bytes survive, and the byte length changes when Ch1 and Ch2
  // differ in encoded size.
  return MapChars(S, [Ch1, Ch2](char32_t C) { return C == Ch1 ? Ch2 : C; });
}

std::string ReplaceAll(std::string_view S, std::string_view Old, std::string_view New) {
  if (Old.empty()) return std::string(S);
  std::string Out;
  size_t From = 0;
  // The search resumes after each replaced match, so matches never overlap: "aaa" with Old "aa"
  // and New "b" gives "ba".
  for (size_t At = S.find(Old); At != std::string_view::npos; At = S.find(Old, From)) {
    Out.append(S.substr(From, At - From));
    Out.append(New);
    From = At + Old.size();
  }
  Out.append(S.substr(From));
  return Out;
}

std::string BeforeStr(std::string_view S, std::string_view Sub) {
  // An empty Sub is found at 0, so BeforeStr gives empty text and AfterStr all of S.
  const size_t At = S.find(Sub);
  return std::string(At == std::string_view::npos ? S : S.substr(0, At));
}

std::string AfterStr(std::string_view S, std::string_view Sub) {
  const size_t At = S.find(Sub);
  return std::string(At == std::string_view::npos ? S : S.substr(At + Sub.size()));
}

// ---------------------------------------------------------------------------
// File names.

std::string DefaultExt(std::string_view FileName, std::string_view Ext) {
  const size_t Dot = FileName.rfind('.');
  const size_t Slash = FileName.find_last_of("/\\");
  // A dot counts only after the last separator: "dir.v/name" has none there and gets Ext.
  const bool HasExt = Dot != std::string_view::npos && (Slash == std::string_view::npos || Dot > Slash);
  std::string Out(FileName);
  if (!HasExt) Out.append(Ext);
  return Out;
}

// ---------------------------------------------------------------------------
// Splitting.

void SplitFirstWord(std::string& S, std::string& First) {
  S = Trim(S);
  // Only a space separates. After trimming, further blanks stay at the front of S: "ab  cd" leaves
  // " cd", which the next call trims away.
  const size_t Blank = S.find(' ');
  if (Blank == std::string::npos) {
    First = std::move(S);
    S.clear();
  } else {
    First = S.substr(0, Blank);
    S.erase(0, Blank + 1);
  }
}

void SplitFirst(std::string& S, std::string_view Sep, std::string& First) {
  if (Sep.empty()) {
    SplitFirstWord(S, First);
    return;
  }
  const size_t At = S.find(Sep);
  if (At == std::string::npos) {
    First = std::move(S);
    S.clear();
  } else {
    First = S.substr(0, At);
    S.erase(0, At + Sep.size());
  }
}

void SplitNext(std::string& S, char32_t Sep, std::string& First) {
  // CharToUtf8 always yields at least one byte, so this never falls back to SplitFirstWord.
  SplitFirst(S, CharToUtf8(Sep), First);
}

void SwapInt(int& A, int& B) {
  std::swap(A, B);
}

// ---------------------------------------------------------------------------
// Messages.

std::string UserMessage(const std::exception& E) {
  // Wide enough for a message naming a long file path; a message quoting
  // megabytes of input is cut line by line.
  constexpr int MaxLine = 1000;
  // std::bad_alloc gets a fixed text; its what() is not used.
  if (dynamic_cast<const std::bad_alloc*>(&E)) return "Out of memory";
  // Exception and std::system_error texts stand as they are; any other exception type gets the
  // "Internal error: " prefix.
  std::string Message = dynamic_cast<const Exception*>(&E) || dynamic_cast<const std::system_error*>(&E)
                            ? std::string(E.what())
                            : "Internal error: " + std::string(E.what());
  std::string Out;
  std::string_view Rest = Message;
  // Each line is cut to MaxLine characters separately, and the newlines between lines are kept.
  // Without a newline, find gives npos, substr takes the rest, and the loop ends after one pass.
  while (true) {
    const size_t End = Rest.find('\n');
    Out += Excerpt(Rest.substr(0, End), MaxLine);
    if (End == std::string_view::npos) break;
    Out += '\n';
    Rest.remove_prefix(End + 1);
  }
  return Out;
}

}  // namespace vt
