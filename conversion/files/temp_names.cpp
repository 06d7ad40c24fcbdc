#include "conversion/files/temp_names.h"

#include <random>

#include "conversion/files/file_layer.h"

namespace tavrinok {
namespace {

constexpr std::size_t kLongestName = 255;
constexpr std::size_t kRandomLength = 8;
constexpr std::string_view kRandomLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
// ".", the random part and the suffix.
constexpr std::size_t kAdded = 1 + kRandomLength + kTempSuffix.size();

// How much of `name` stays: all of it when it fits, else up to a byte that
// starts a UTF-8 character.
std::size_t KeptLength(const std::string& name) {
  std::size_t kept = std::min(name.size(), kLongestName - kAdded);
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
    --kept;
  return kept;
}

}  // namespace

std::string TempNameFor(const std::string& name) {
  static std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, kRandomLetters.size() - 1);
  std::string temp = name.substr(0, KeptLength(name)) + ".";
  for (std::size_t i = 0; i < kRandomLength; ++i) temp += kRandomLetters[letter(random)];
  return temp + std::string(kTempSuffix);
}

bool IsTempNameFor(const std::string& candidate, const std::string& name) {
  const std::size_t kept = KeptLength(name);
  if (candidate.size() != kept + kAdded || candidate.compare(0, kept, name, 0, kept) != 0 ||
      candidate[kept] != '.' || !candidate.ends_with(kTempSuffix))
    return false;
  for (std::size_t i = kept + 1; i < kept + 1 + kRandomLength; ++i)
    if (kRandomLetters.find(candidate[i]) == std::string_view::npos) return false;
  return true;
}

}  // namespace tavrinok
