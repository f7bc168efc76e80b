#pragma once

#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * What the preset info panel hands over after an edit of one or several presets: the texts as
 * typed or chosen, and the catalogue keys of the choices as decimal texts (the form keys travel
 * in between catalogue operations). An empty name, pack or designer keeps the preset's own.
 * A plain value. @thread message
 */
struct PresetInfoEdit
{
    /** New preset name; empty keeps the name. */
    std::string name;
    std::string comment;
    /** New pack (bank) name; empty keeps the pack. */
    std::string packName;
    /** `key_id` of the pack in Packs, for the row. */
    std::string packKey;
    /** `key_id` of the row's variation in Variations. */
    std::string variationKey;
    /** New sound-designer name; empty keeps the designer. */
    std::string soundDesigner;
    /** New artist name; empty keeps the artist while several rows are selected. */
    std::string artist;
    /** Second-version type: the key for the row, the name for the file. */
    std::string typeKey;
    std::string typeName;
    std::string subtypeKey;
    std::string subtypeName;
    /** "1" marks the preset as liked. */
    std::string favorite;
    /** Removes the artist, whatever `artist` holds. */
    bool clearArtist = false;
    /** `key_id` texts of the presets selected in the result list, in list order. */
    std::vector<std::string> selectedKeys;
    /** The instrument id of the edited preset, as decimal text. */
    std::string instrument;
    /** A factory preset may be overwritten (sound-design work). */
    bool allowFactoryOverwrite = false;
};
} // namespace Kestavo::JuceKestavoLib
