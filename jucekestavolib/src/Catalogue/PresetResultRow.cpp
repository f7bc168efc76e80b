#include "Catalogue/PresetResultRow.h"

namespace Kestavo::JuceKestavoLib
{
void PresetResultRow::Set(const std::string& pack, const std::string& name, const std::string& type,
                          const std::string& soundDesigner, std::int32_t mode,
                          std::int32_t instrumentId, std::int32_t instrumentPart1,
                          std::int32_t instrumentPart2, std::int32_t variationIndexPart1,
                          std::int32_t variationIndexPart2, const std::string& instrumentVersion,
                          const std::string& instrumentVersionPart1,
                          const std::string& instrumentVersionPart2, bool favorite, bool factory,
                          bool hostFactoryMark, std::int32_t variationIndex, std::int64_t keyId,
                          const std::string& filePath, const std::string& subtype, bool isFeatured,
                          const std::string& artist)
{
    id.pack = pack;
    id.name = name;
    id.type = type;
    id.soundDesigner = soundDesigner;
    id.mode = mode;
    id.instrumentId = instrumentId;
    id.instrumentPart1 = instrumentPart1;
    id.instrumentPart2 = instrumentPart2;
    id.variationIndexPart1 = variationIndexPart1;
    id.variationIndexPart2 = variationIndexPart2;
    id.instrumentVersion = instrumentVersion;
    id.instrumentVersionPart1 = instrumentVersionPart1;
    id.instrumentVersionPart2 = instrumentVersionPart2;
    id.isFavorite = favorite;
    id.isFactory = factory;
    hostFactory = hostFactoryMark;
    id.variationIndex = variationIndex;
    key = keyId;
    path = filePath;
    id.subtype = subtype;
    featured = isFeatured;
    id.artist = artist;
}
} // namespace Kestavo::JuceKestavoLib
