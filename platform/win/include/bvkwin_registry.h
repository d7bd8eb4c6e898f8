// The registry store: keys and DWORD/string values kept in a text file in .reg form. The
// file is named by SetRegistryPath, else by the environment variable BVK_REGISTRY, else it is
// ~/.config/bvk/registry.reg. Key and value names compare without regard to letter case, as
// on Windows. Every read loads the file and every write rewrites it whole, so two processes
// (a test and hostsim) see each other's values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifndef BVKWIN_API
#define BVKWIN_API __attribute__((visibility("default")))
#endif

namespace bvkwin {

enum class Hive { CurrentUser, LocalMachine };

BVKWIN_API void SetRegistryPath(const std::string& path); // empty: back to the default
BVKWIN_API std::string RegistryPath();

BVKWIN_API bool RegReadDword(Hive hive, const std::wstring& key, const std::wstring& name,
                             std::uint32_t& value);
BVKWIN_API bool RegWriteDword(Hive hive, const std::wstring& key, const std::wstring& name,
                              std::uint32_t value);
BVKWIN_API bool RegReadString(Hive hive, const std::wstring& key, const std::wstring& name,
                              std::wstring& value);
BVKWIN_API bool RegWriteString(Hive hive, const std::wstring& key, const std::wstring& name,
                               const std::wstring& value);

// Every successful write since the last ClearRegistryJournal, as "HIVE\key\name=value", in
// order: tests read the order in which values were stored.
BVKWIN_API std::vector<std::wstring> RegistryJournal();
BVKWIN_API void ClearRegistryJournal();

} // namespace bvkwin
