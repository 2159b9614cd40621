// What the English keys of a gloss are: the heads of an English gloss (its
// translations, as a search matches them whole), the content words of a
// head of several words, and the key of an English headword. One
// definition for the writer of english.bin (tools/lexdata) and for the
// readers that explain which gloss a key came from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvm {

// The heads of one English gloss, lower-case, each once, in gloss order: the
// gloss up to the " — " that opens the Finnish definitions, split at the
// commas and semicolons outside brackets into its translations, each without
// a leading bracketed label ("(colloquial) flat"), cut before its
// parenthesised sense ("railway station (…)"), without a closing . ! or ?,
// and for a verb (`verb`) without the infinitive's "to ". Heads without a
// letter are left out.
std::vector<std::string> english_gloss_heads(std::string_view gloss, bool verb);

// The content words of a head of two or more words, lower-case, each once:
// its words without the punctuation around them, leaving out function words
// ("the", "of", "to", "someone", ...), words without a letter and single
// characters. Empty for a one-word head, whose only word is the head itself.
std::vector<std::string> english_content_words(std::string_view head);

// The key of an English headword as given: trimmed and lower-case.
std::string english_key(std::string_view english);

// Whether every word of a lower-case key is an English function word or a
// placeholder of dictionary phrases ("the", "of", "someone", ...): such a
// key says nothing of what it means by itself ("down with", "in").
bool english_function_words_only(std::string_view key);

// Whether a key has a letter of any script (keys without one are dropped).
bool english_has_letter(std::string_view s);

}  // namespace kvm
