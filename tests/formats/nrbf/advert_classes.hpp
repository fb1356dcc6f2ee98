/*
 * Describes an advert cache as nested classes: a root list of files, each with a list of slots,
 * each with a list of adverts. The classes refer to one another by name, so the constructor builds
 * each list description before the class that has it as a member. The library string goes only
 * into the three list descriptions.
 */
#pragma once
// The advert cache's classes as the reference vectors store them, for
// exercising lists, arrays, strings, chars and shared objects.
#include <string>
#include <vector>

#include "formats/nrbf_class.hpp"

namespace testing_support {

using formats::NrbfClass;
using formats::NrbfMemberType;
using formats::NrbfPrimitive;

inline constexpr char kDriveGameLibrary[] =
    "DriveGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct AdvertClasses {
    explicit AdvertClasses(const std::string& library = kDriveGameLibrary);

    NrbfClass AdData;
    NrbfClass AdDataList;
    NrbfClass AdSlotData;
    NrbfClass AdSlotList;
    NrbfClass AdJsonFileData;
    NrbfClass FileList;  // the root

    // The pointers lead into this object, and graphs keep them as their nodes' Class, so it must
    // outlive the readers and graphs made from it.
    std::vector<const NrbfClass*> All() const {
        return {&AdData, &AdDataList, &AdSlotData, &AdSlotList, &AdJsonFileData, &FileList};
    }
};

inline AdvertClasses::AdvertClasses(const std::string& library) {
    const auto boolean = NrbfMemberType::Of(NrbfPrimitive::Boolean);
    const auto int32 = NrbfMemberType::Of(NrbfPrimitive::Int32);
    const auto int64 = NrbfMemberType::Of(NrbfPrimitive::Int64);
    const auto string = NrbfMemberType::String();

    AdData.Name = "AdData";
    // Names and types are matched by index, 14 of each; a member added or moved here needs the
    // same change in MemberTypes.
    AdData.MemberNames = {"slotChar", "fileName", "isTextureFileCached", "isTextureReady", "isInstalled",
                          "isSelf",   "isActive", "isDownloading",       "lastUpdated",    "newUpdateTime",
                          "imgUrl",   "adUrl",    "packageName",         "adTextureId"};
    AdData.MemberTypes = {NrbfMemberType::Of(NrbfPrimitive::Char),
                          string,
                          boolean,
                          boolean,
                          boolean,
                          boolean,
                          boolean,
                          boolean,
                          int64,
                          int64,
                          string,
                          string,
                          string,
                          int32};
    AdDataList = NrbfClass::GenericList("AdData", library);

    AdSlotData.Name = "AdSlotData";
    AdSlotData.MemberNames = {"slotInt", "advert", "lastSlotId"};
    // The advert member takes the list's generated name, so AdDataList must be assigned first. It
    // is a SystemClass because the generic list is a system type, unlike its elements.
    AdSlotData.MemberTypes = {int32, NrbfMemberType::SystemClass(AdDataList.Name), int32};
    AdSlotList = NrbfClass::GenericList("AdSlotData", library);

    AdJsonFileData.Name = "AdJsonFileData";
    AdJsonFileData.MemberNames = {"slotInts"};
    AdJsonFileData.MemberTypes = {NrbfMemberType::SystemClass(AdSlotList.Name)};
    FileList = NrbfClass::GenericList("AdJsonFileData", library);
}

}  // namespace testing_support
