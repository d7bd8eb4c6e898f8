// The codec's rules: strict UTF-8 decoding with the caller's stand-in for a malformed byte,
// U+FFFD for what UTF-8 cannot carry, UTF-16 pairs joined and lone surrogates kept.
#include <gtest/gtest.h>

#include <utf_codec.h>

#include <string>

namespace {

// Stores each code as one element with no encoding, so a code above 0xFFFF stays one element only
// where wchar_t is 32 bits wide.
std::wstring Wide(std::initializer_list<unsigned> codes) {
  std::wstring out;
  for (unsigned c : codes)
    out += static_cast<wchar_t>(c);
  return out;
}

TEST(Utf8, DecodesOnlyWellFormedSequences) {
  const struct {
    const char* what;
    std::string bytes;
    // With Malformed::byte_value, each byte of a malformed sequence becomes one element with that
    // byte's value.
    std::wstring decoded; // the malformed bytes standing for themselves
    bool wellFormed;
  } cases[] = {
      {"ascii", "A", Wide({'A'}), true},
      {"two bytes", "\xC3\xA9", Wide({0xE9}), true},
      {"three bytes", "\xE2\x82\xAC", Wide({0x20AC}), true},
      {"four bytes", "\xF0\x9F\x98\x80", Wide({0x1F600}), true},
      {"last code point", "\xF4\x8F\xBF\xBF", Wide({0x10FFFF}), true},
      {"a zero byte", std::string("a\0b", 3), Wide({'a', 0, 'b'}), true},
      {"overlong two bytes", "\xC0\xAF", Wide({0xC0, 0xAF}), false},
      {"overlong three bytes", "\xE0\x80\xAF", Wide({0xE0, 0x80, 0xAF}), false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", Wide({0xF0, 0x80, 0x80, 0xAF}), false},
      {"encoded high surrogate", "\xED\xA0\x80", Wide({0xED, 0xA0, 0x80}), false},
      {"encoded low surrogate", "\xED\xBF\xBF", Wide({0xED, 0xBF, 0xBF}), false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", Wide({0xF4, 0x90, 0x80, 0x80}), false},
      {"lead byte F5", "\xF5\x80\x80\x80", Wide({0xF5, 0x80, 0x80, 0x80}), false},
      {"cut short at the end", "x\xE2\x82", Wide({'x', 0xE2, 0x82}), false},
      {"continuation without a lead", "\x80z", Wide({0x80, 'z'}), false},
      {"lead followed by ascii",
       "\xC3"
       "A",
       Wide({0xC3, 'A'}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring asBytes =
        utf::FromUtf8(c.bytes.data(), c.bytes.size(), utf::Malformed::byte_value);
    EXPECT_EQ(c.decoded, asBytes);
    // With U+FFFD as the stand-in, each byte of a malformed sequence is one U+FFFD.
    std::wstring replaced = c.decoded;
    // Byte i and element i line up because byte_value decoding gives one element per malformed
    // byte. Only bytes of 0x80 or more are replaced: "x\xE2\x82" gives 'x', U+FFFD, U+FFFD.
    if (!c.wellFormed) {
      for (size_t i = 0; i < replaced.size(); ++i) {
        if (static_cast<unsigned char>(c.bytes[i]) >= 0x80) replaced[i] = 0xFFFD;
      }
    }
    EXPECT_EQ(replaced, utf::FromUtf8(c.bytes.data(), c.bytes.size(), utf::Malformed::replacement));
    // The round trip includes the embedded zero, so the length given must be honoured rather than
    // a terminator.
    if (c.wellFormed) {
      EXPECT_EQ(c.bytes, utf::ToUtf8(asBytes.data(), asBytes.size()));
    }
  }
}

TEST(Utf8, WritesWhatItCannotCarryAsTheReplacementCharacter) {
  const std::wstring text = Wide({'<', 0xD800, 0xDFFF, 0x110000, '>'});
  // A surrogate is not joined with its neighbour here: 0xD800, 0xDFFF and 0x110000 each become EF
  // BF BD.
  EXPECT_EQ("<\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD>", utf::ToUtf8(text.data(), text.size()));
  // A null pointer answers empty text whatever the count, in both directions.
  EXPECT_EQ("", utf::ToUtf8(nullptr, 3));
  EXPECT_EQ(L"", utf::FromUtf8(nullptr, 3, utf::Malformed::replacement));
}

// In "two highs then a low", the first high stays lone and the second joins the low into 0x10400.
TEST(Utf16, JoinsPairsAndKeepsLoneSurrogatesBothWays) {
  const struct {
    const char* what;
    std::u16string units;
    std::wstring decoded;
  } cases[] = {
      {"basic plane", u"Az\u00E9", Wide({'A', 'z', 0xE9})},
      {"pair", {0xD83D, 0xDE00}, Wide({0x1F600})},
      {"last code point", {0xDBFF, 0xDFFF}, Wide({0x10FFFF})},
      {"high surrogate at the end", {'x', 0xD800}, Wide({'x', 0xD800})},
      {"high surrogate before a letter", {0xD800, 'x'}, Wide({0xD800, 'x'})},
      {"low surrogate alone", {0xDC00, 'x'}, Wide({0xDC00, 'x'})},
      {"low before high", {0xDC00, 0xD800}, Wide({0xDC00, 0xD800})},
      {"two highs then a low", {0xD800, 0xD801, 0xDC00}, Wide({0xD800, 0x10400})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sized to the unit count, since decoding never yields more elements than units; DecodeUtf16
    // answers how many it wrote, and resize keeps that many.
    std::wstring decoded(c.units.size(), L'?');
    decoded.resize(utf::DecodeUtf16(c.units.data(), c.units.size(), &decoded[0]));
    EXPECT_EQ(c.decoded, decoded);
    // Lone surrogates must come back as the same units, not as U+FFFD.
    EXPECT_EQ(c.units, utf::ToUtf16(decoded.data(), decoded.size())) << "unit for unit back";
  }
  const std::wstring beyond = Wide({0x110000});
  // A code beyond U+10FFFF becomes a single U+FFFD unit.
  EXPECT_EQ(std::u16string(1, char16_t(0xFFFD)), utf::ToUtf16(beyond.data(), 1));
}

} // namespace
