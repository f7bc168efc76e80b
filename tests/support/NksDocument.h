/*
 * Turns msgpack bytes into plain structs that own their data, so a test can compare them after the
 * unpacked tree is gone. Decode walks the tree through At for map keys, Array for lists and
 * ReadSection for the section layout shared by both navigation pages. These helpers report a wrong
 * shape by throwing, and Decode turns each such exception into an empty optional, so a caller gets
 * a whole document or none.
 */
#pragma once

#include <cstdint>
// msgpack's zone pairs its own operator new with free(); GCC takes the inlined pair for a
// mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <msgpack.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * The NKS metadata document as msgpack-cxx's own unpacker reads it back, in plain records: the
 * parameter attributes in their order and the two navigation pages. Decode gives nothing for
 * bytes that are not one such document (a missing key, a wrong type, bytes left over).
 */
struct NksDocument
{
    struct Record
    {
        // The defaults only show in a record built by hand; Decode overwrites every field or
        // fails.
        std::uint32_t mId = 0;
        int mType = -1;
        int mStyle = -1;
        int mValueCount = -1;
        std::vector<std::string> mDisplayValues;
    };

    using Entry = std::pair<std::uint32_t, std::string>;

    struct Section
    {
        std::string mName;
        std::vector<Entry> mParameters;
    };

    struct Group
    {
        std::string mName;
        std::vector<Section> mSections;
    };

    std::vector<Record> mRecords;
    std::vector<Section> mPerformance; // the performance mode's sections
    std::vector<Group> mGroups;

    // Returns the first record with the id, or null if there is none. The pointer goes into
    // mRecords, so it is invalid once that vector is changed or the document is destroyed.
    const Record* Find(std::uint32_t id) const
    {
        for (const Record& record : mRecords)
        {
            if (record.mId == id)
            {
                return &record;
            }
        }
        return nullptr;
    }

    static std::optional<NksDocument> Decode(const std::string& bytes)
    {
        try
        {
            std::size_t offset = 0;
            // The handle owns the memory behind the objects, so it must stay alive while the tree
            // is read. The call moves offset to the end of the first complete object.
            const msgpack::object_handle handle =
                msgpack::unpack(bytes.data(), bytes.size(), offset);
            // One object must use up the input: if it ends at byte 10 of 12, offset is 10 and the
            // document is refused.
            if (offset != bytes.size())
            {
                return std::nullopt;
            }
            const msgpack::object& root = handle.get();
            NksDocument document;
            for (const msgpack::object& item : Array(At(root, "parameter_descriptive_info")))
            {
                Record record;
                // The conversion throws when the value has another type or does not fit, so a
                // negative id is an error and does not wrap round.
                record.mId = At(item, "id").as<std::uint32_t>();
                record.mType = At(item, "type").as<int>();
                record.mStyle = At(item, "style").as<int>();
                record.mValueCount = At(item, "value_count").as<int>();
                record.mDisplayValues = At(item, "display_values").as<std::vector<std::string>>();
                document.mRecords.push_back(std::move(record));
            }
            const msgpack::object& navigation = At(root, "parameter_navigation");
            for (const msgpack::object& section :
                 Array(At(At(navigation, "performance_mode"), "sections")))
            {
                document.mPerformance.push_back(ReadSection(section));
            }
            for (const msgpack::object& item : Array(At(navigation, "groups")))
            {
                Group group{At(item, "name").as<std::string>(), {}};
                for (const msgpack::object& section : Array(At(item, "sections")))
                {
                    group.mSections.push_back(ReadSection(section));
                }
                document.mGroups.push_back(std::move(group));
            }
            return document;
        }
        catch (const std::exception&)
        {
            // Takes the unpacker's errors for cut or malformed bytes as well as the type errors
            // thrown below; the partly filled document is dropped.
            return std::nullopt;
        }
    }

private:
    // Looks a key up by linear search and returns a reference into the unpacked tree, valid only
    // as long as Decode's handle. If a key occurs twice, the first one wins.
    static const msgpack::object& At(const msgpack::object& map, const std::string& key)
    {
        if (map.type != msgpack::type::MAP)
        {
            throw msgpack::type_error();
        }
        for (std::uint32_t i = 0; i < map.via.map.size; ++i)
        {
            const msgpack::object_kv& pair = map.via.map.ptr[i];
            // The type is tested first, so a key that is not a string is passed over instead of
            // ending the decode with a conversion error.
            if (pair.key.type == msgpack::type::STR && pair.key.as<std::string>() == key)
            {
                return pair.val;
            }
        }
        throw msgpack::type_error();
    }

    // Copies only the element headers; strings and nested containers still point into the handle's
    // memory. An empty array gives an empty vector, which is valid.
    static std::vector<msgpack::object> Array(const msgpack::object& array)
    {
        if (array.type != msgpack::type::ARRAY)
        {
            throw msgpack::type_error();
        }
        return std::vector<msgpack::object>(array.via.array.ptr,
                                            array.via.array.ptr + array.via.array.size);
    }

    // Keeps the parameters in document order and does not merge repeated ids, so a test can check
    // the exact layout of a page.
    static Section ReadSection(const msgpack::object& item)
    {
        Section section{At(item, "name").as<std::string>(), {}};
        for (const msgpack::object& parameter : Array(At(item, "parameters")))
        {
            section.mParameters.emplace_back(At(parameter, "id").as<std::uint32_t>(),
                                             At(parameter, "name").as<std::string>());
        }
        return section;
    }
};
} // namespace Kestavo::TestSupport

#pragma GCC diagnostic pop
