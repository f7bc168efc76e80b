#pragma once

#include "Tutorials/TutorialRecords.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

// The reader of tutorial files: every ".xml" below the tutorials folder of the resources becomes
// one TutoDescription. Messages go to "gui" at error level and start with "Tutorials - "; a
// message drops the file's tutorial, the other files are unaffected. A missing required
// attribute, a "multiple_params" without "param", an "is-news-tuto" that is no boolean and an
// "offset-y" that is no number are thrown (CException, std::invalid_argument or
// std::out_of_range) and end the whole read. @thread message

/** The resources folder followed by "gui_xml/tutorials" (read-only bundle content); empty
    while no resources folder is known. */
std::string GetTutorialsFolder();

/** The per-user folder of the tutorials the tutorial editor writes: the user data folder
    followed by "tutorials"; empty without a data folder. Not created here. */
std::string GetUserTutorialsFolder();

/**
 * The installed tutorial files, as the player lists them: every ".xml" below the bundle's
 * tutorials folder (ListTutorialFiles) and, while the "tutoeditor" mode file exists, every
 * ".xml" below the per-user folder, a per-user file taking the place of the bundle's file of the
 * same path relative to its folder. Without the mode file the bundle alone: a user never meets
 * a developer's stale copy over a newer shipped tutorial.
 */
void ListInstalledTutorialFiles(const std::string& bundleFolder,
                                std::vector<TutoFileEntry>& entries);

/**
 * Appends every regular file below the folder (walked recursively, links to folders not
 * followed) whose path ends with ".xml", each path once: name := the file name without its last
 * four characters. Nothing when the folder is missing or is not a folder.
 */
void ListTutorialFiles(const std::string& folder, std::vector<TutoFileEntry>& entries);

/**
 * Reads the files, sorted by name then path, and appends their valid tutorials. hasCategories
 * := whether some file has a "category"; paramIds gets every parameter the "set" elements bind
 * (unsorted, with repeats); newsTutoName := the name of the last tutorial met with a news screen,
 * unchanged when there is none. Invalid files still leave those three effects.
 */
void GetTutosAndParams(std::vector<TutoFileEntry> entries, std::vector<TutoDescription>& tutorials,
                       bool& hasCategories, std::vector<uint32_t>& paramIds,
                       std::string& newsTutoName, DeclarativeUI::SShared& shared);

/** Fills the step's action from a "set" element: the parameter values of its "multiple_params"
    children (array and loop templates expanded) and the slot calls of its "signal" children. */
void ParseTutoSet(const XmlNode* set, std::vector<uint32_t>& paramIds,
                  DeclarativeUI::SShared& shared, TutoStep& step);

/** For a "multiple_params" child whose parameter resolves (id other than -1): appends (id,
    title). Other children are ignored. */
void CollectSetParams(const XmlNode* child, DeclarativeUI::SShared& shared,
                      std::vector<std::pair<uint32_t, std::string>>& collected);

/** C atoi of a coordinate text (leading blanks, a sign, digits), the result clamped to the int
    range rather than undefined; 0 without digits. */
int32_t ReadTutoCoordinate(std::string_view text);

/** C atof of a value text in the C locale: the leading number, 0 when there is none. */
float ReadTutoValue(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
