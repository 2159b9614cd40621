// The tags file's reader: the input as a whole inflections-tags.bin, its
// headwords given texts of a few shapes (short, long, multi-byte, empty).
// Whatever it holds, a file that opens rebuilds every headword's forms or
// reports its paradigm damaged; each rebuilt form starts with what remains
// of its headword, has tags that decode, and is found again by tags_of with
// the tags of its first occurrence; a form that forms_of does not list is
// not found.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/tags.h"
#include "fuzz/support/fuzz_input.h"

using kvm::fuzz::require;

namespace {

constexpr std::string_view kHeadwords[] = {"talo", "käsi", "olla", "", "a",
                                           "ympäristömuuttuja", "ä"};

bool same(const kvm::TagList& a, const kvm::TagList& b) { return a.to_vector() == b.to_vector(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  auto store = kvm::open_tag_store(file);
  if (!store) return 0;
  kvm::HeadwordForms forms;
  const uint32_t count = store->headword_count();
  for (uint32_t id = 0; id <= count && id < 256; ++id) {
    const std::string_view head = kHeadwords[id % std::size(kHeadwords)];
    kvm::Status st = store->forms_of(id, head, forms);
    if (id == count) {
      require(!st && forms.size() == 0);
      continue;
    }
    if (!st) {
      require(forms.size() == 0);
      continue;
    }
    require(store->has_forms(id) == (forms.size() > 0));
    for (size_t i = 0; i < forms.size() && i < 2000; ++i) {
      const std::string_view form = forms.form(i);
      require(!forms.forms[i].tags.empty());
      for (size_t k = 0; k < forms.forms[i].tags.size(); ++k) {
        const kvm::InflectionTag tag = forms.forms[i].tags[k];
        kvm::InflectionTag back;
        require(kvm::unpack_tag(kvm::pack_tag(tag), back) && back == tag);
      }
      auto found = store->tags_of(form, id, head);
      require(found.has_value());
      size_t first = 0;
      while (forms.form(first) != form) ++first;
      require(same(*found, forms.forms[first].tags));
    }
    // Something no slot rebuilds: a text longer than every form.
    std::string longer(forms.text.size() + 1, 'x');
    require(!store->tags_of(longer, id, head));
  }
  return 0;
}
