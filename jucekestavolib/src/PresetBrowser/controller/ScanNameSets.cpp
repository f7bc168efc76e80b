/*
 * Gathers the names found in preset files and writes them to the catalogue in one go. Add is
 * called once for each preset identity and only touches memory; Store then hands the collected
 * sets to the model.
 */
#include "PresetBrowser/controller/ScanNameSets.h"

#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"

#include <algorithm>
#include <iterator>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Instruments whose presets name two part instruments. */
constexpr std::int32_t kMultiPartInstruments[] = {1, 50, 60};
} // namespace

void ScanNameSets::Add(const PresetDataId& identity)
{
    instruments.insert(identity.instrumentId);
    // Part numbers count only for these instruments. Instrument 50 with parts 3 and 0 adds 50 and
    // 3; for an instrument outside the list the parts are ignored.
    if (std::find(std::begin(kMultiPartInstruments), std::end(kMultiPartInstruments),
                  identity.instrumentId) != std::end(kMultiPartInstruments))
    {
        if (identity.instrumentPart1 != 0)
            instruments.insert(identity.instrumentPart1);
        if (identity.instrumentPart2 != 0)
            instruments.insert(identity.instrumentPart2);
    }
    // The pair is the key, so one pack name seen both as factory and as user pack gives two
    // entries.
    packs.emplace(identity.pack, identity.isFactory);
    types.insert(identity.type);
    legacyTypes.insert(identity.legacyType);
    subtypes.emplace(identity.subtype, identity.type);
    soundDesigners.insert(identity.soundDesigner);
    if (!identity.artist.empty())
        artists.insert(identity.artist);
    for (const auto& [type, names] : identity.characteristics)
        characteristics[type].insert(names.begin(), names.end());
}

void ScanNameSets::Store(PresetBrowserModel& model) const
{
    ScopedTransaction transaction(model.mCatalogue);
    model.AddInstruments(instruments);
    model.AddTypes(types);
    model.AddLegacyTypes(legacyTypes);
    model.AddSubtypes(subtypes);
    model.AddSoundDesigners(soundDesigners);
    // A local copy, as the member is const inside this method.
    std::set<std::string> artistNames = artists;
    model.AddArtists(artistNames);
    model.AddPacks(packs);
    CharacteristicLists lists;
    // Types without names are left out, and when none remain the model is not called.
    for (const auto& [type, names] : characteristics)
        if (!names.empty())
            lists[type].assign(names.begin(), names.end());
    if (!lists.empty())
        model.AddPresetCharacteristics(lists);
    transaction.Commit();
}
} // namespace Kestavo::JuceKestavoLib
