#pragma once

namespace Kestavo
{
/**
 * The log categories that several files of a library log under: the keys of "log.conf" (one
 * `category level` line each), so their texts stay as they are. A category of one file alone may
 * stay in that file; one that a second file takes moves here, so that no two files of a target
 * define it apart (their sources are compiled together in unity batches).
 */
inline constexpr const char* kControllersCategory = "controllers";
inline constexpr const char* kDatabaseCategory = "database";
inline constexpr const char* kFakeHostCategory = "fakehost";
inline constexpr const char* kGui = "gui";
inline constexpr const char* kGuiEvent = "gui_event";
/** The multi-column browsers' items and separators log as "GUI", apart from "gui". */
inline constexpr const char* kGuiUpperCategory = "GUI";
inline constexpr const char* kInitCategory = "init";
inline constexpr const char* kInternalCategory = "internal";
inline constexpr const char* kMcbFileBrowserCategory = "MCBFileBrowser";
inline constexpr const char* kMidiCategory = "midi";
inline constexpr const char* kMiniFileBrowserCategory = "MiniFileBrowser";
inline constexpr const char* kParametersCategory = "parameters";
inline constexpr const char* kPlaylistsCategory = "playlists";
inline constexpr const char* kPresetCategory = "preset";
inline constexpr const char* kSampleCategory = "sample";
/** The store's pack controller; its service and catalogue log as "store". */
inline constexpr const char* kStoreCategory = "orvanta";
inline constexpr const char* kStoreServiceCategory = "store";
inline constexpr const char* kTimingCategory = "timing";
inline constexpr const char* kVrkCategory = "vrk";
} // namespace Kestavo
