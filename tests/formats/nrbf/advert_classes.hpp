#pragma once
// The advert cache's classes as the reference vectors store them, for
// exercising lists, arrays, strings, chars and shared objects.
#include <string>
#include <vector>

#include "formats/nrbf_class.hpp"

namespace testing_support {

inline constexpr char kDriveGameLibrary[] =
    "DriveGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct AdvertClasses {
    explicit AdvertClasses(const std::string& library = kDriveGameLibrary);

    formats::NrbfClass AdData;
    formats::NrbfClass AdDataList;
    formats::NrbfClass AdSlotData;
    formats::NrbfClass AdSlotList;
    formats::NrbfClass AdJsonFileData;
    formats::NrbfClass FileList;  // the root

    std::vector<const formats::NrbfClass*> All() const {
        return {&AdData, &AdDataList, &AdSlotData, &AdSlotList, &AdJsonFileData, &FileList};
    }
};

}  // namespace testing_support
