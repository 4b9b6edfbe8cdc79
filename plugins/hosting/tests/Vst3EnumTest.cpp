// The factory enumeration against a fake factory.
#include "PluginEnum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Vst3Base.h"

using namespace vst3;

namespace {

// One class the fake factory lists; IdByte is repeated through all 16 bytes of its id.
struct TFakeClass {
  std::string Category, Name, SubCategories;
  uint8_t IdByte;
  bool Fails = false;  // getClassInfo answers kResultFalse
};

// Puts a text into a fixed field as a plugin would: padded with zeros when shorter, cut when
// longer.
void Fill(char* Field, size_t Size, const std::string& Text) {
  std::memset(Field, 0, Size);
  std::memcpy(Field, Text.data(), std::min(Size, Text.size()));  // no zero when it fills the field
}

class TFakeFactory : public TVst3Object<IPluginFactory2> {
 public:
  // A Count of -1 stands for the real number of classes; other values are reported as they are, so
  // -5 makes countClasses answer -5 although FClasses has entries.
  TFakeFactory(std::vector<TFakeClass> Classes, bool HasFactory2, int32 Count = -1)
      : FClasses(std::move(Classes)), FHasFactory2(HasFactory2), FCount(Count < -1 ? Count : Count == -1 ? int32(FClasses.size()) : Count) {}
  tresult VST3CALL queryInterface(const TUID Iid, void** Obj) override {
    // Hiding the second interface leaves a caller only getClassInfo, which has no subcategories to
    // tell an instrument by.
    if (SameIID(Iid, IPluginFactory2::iid) && !FHasFactory2) {
      *Obj = nullptr;
      return kNoInterface;
    }
    // The base class is asked for the IPluginFactory2 id in place of the older one, so both ids
    // lead to the same object. Since this follows the refusal above, a factory without the second
    // interface still gives the first.
    if (SameIID(Iid, IPluginFactory::iid)) Iid = IPluginFactory2::iid.Bytes;
    return TVst3Object::queryInterface(Iid, Obj);
  }
  tresult VST3CALL getFactoryInfo(PFactoryInfo* Info) override {
    Fill(Info->vendor, sizeof Info->vendor, "Us");
    return kResultOk;
  }
  int32 VST3CALL countClasses() override { return FCount; }
  tresult VST3CALL getClassInfo(int32 Index, PClassInfo* Info) override {
    const TFakeClass& C = FClasses.at(Index);
    if (C.Fails) return kResultFalse;
    std::memset(Info->cid, C.IdByte, 16);
    Fill(Info->category, sizeof Info->category, C.Category);
    Fill(Info->name, sizeof Info->name, C.Name);
    return kResultOk;
  }
  tresult VST3CALL createInstance(const TUID, const TUID, void** Obj) override {
    *Obj = nullptr;
    return kNotImplemented;
  }
  // Leaves cid and name alone and ignores Fails, so names and ids in the records have to come from
  // getClassInfo.
  tresult VST3CALL getClassInfo2(int32 Index, PClassInfo2* Info) override {
    const TFakeClass& C = FClasses.at(Index);
    Fill(Info->category, sizeof Info->category, C.Category);
    Fill(Info->subCategories, sizeof Info->subCategories, C.SubCategories);
    return kResultOk;
  }

 private:
  std::vector<TFakeClass> FClasses;
  bool FHasFactory2;
  int32 FCount;
};

const std::string Audio = "Audio Module Class";
const std::string Controller = "Component Controller Class";

struct TFound {
  bool Result;
  TPluginScanResultArray Records;
};

// Runs the enumeration on a fresh factory and returns only the records it added. The record put in
// first shows that the array is appended to, not replaced, and is taken out again before the tests
// count.
TFound Enumerate(std::vector<TFakeClass> Classes, bool HasFactory2 = true, int32 Count = -1) {
  auto* Factory = new TFakeFactory(std::move(Classes), HasFactory2, Count);
  TFound F;
  F.Records.resize(1);  // what the caller had before stays
  F.Records[0].Name = L"earlier";
  F.Result = EnumVST3FactoryClasses(Factory, L"C:\\VST3\\Gain.vst3", F.Records, true);
  EXPECT_EQ(Factory->release(), 0u) << "the factory's references are given back, the caller's own stays";
  EXPECT_EQ(F.Records[0].Name, L"earlier");
  F.Records.erase(F.Records.begin());
  return F;
}

TEST(Vst3Enum, AnEffectWithItsControllerGivesOneKind7Record) {
  const TFound F = Enumerate({{Audio, "Gain", "Fx", 0xA1}, {Controller, "Gain Controller", "", 0xA2}});
  EXPECT_TRUE(F.Result);
  ASSERT_EQ(F.Records.size(), 1u);
  const TPluginScanResult& R = F.Records[0];
  EXPECT_EQ(R.Name, L"Gain");
  EXPECT_EQ(R.Kind, pkVst3Effect);
  EXPECT_EQ(R.Flags, srFromVst3Factory | srMadeBy64Bit);
  // Data1 is four equal bytes, so the value is the same in either byte order.
  EXPECT_EQ(R.ClassId.Data1, 0xA1A1A1A1u);
  EXPECT_EQ(R.FileNames[pfVst3_64], L"C:\\VST3\\Gain.vst3");
}

TEST(Vst3Enum, KindsAndNames) {
  // The name field holds 64 characters: of the 68 in Long + "tail" the record keeps the 64 N's.
  const std::string Long(64, 'N');
  struct TCase {
    const char* What;
    std::vector<TFakeClass> Classes;
    bool HasFactory2;
    int32 Count;
    std::vector<std::pair<String, uint8_t>> Expected;
  };
  const TCase Cases[] = {
      {"an instrument", {{Audio, "Synth", "Instrument|Synth", 1}}, true, -1, {{L"Synth", pkVst3Generator}}},
      {"instrument in any letter case", {{Audio, "S", "iNsTrUmEnT", 1}}, true, -1, {{L"S", pkVst3Generator}}},
      {"instrument after a bar", {{Audio, "S", "Fx|INSTRUMENT", 1}}, true, -1, {{L"S", pkVst3Generator}}},
      {"no second factory: every class an effect", {{Audio, "S", "Instrument", 1}}, false, -1, {{L"S", pkVst3Effect}}},
      {"two audio classes", {{Audio, "A", "Fx", 1}, {Controller, "C", "", 2}, {Audio, "B", "Instrument", 3}}, true, -1,
       {{L"A", pkVst3Effect}, {L"B", pkVst3Generator}}},
      {"a name filling its field without a zero", {{Audio, Long + "tail", "Fx", 1}}, true, -1,
       {{String(64, L'N'), pkVst3Effect}}},
      {"a category that only starts like an audio class", {{Audio + "es", "X", "Fx", 1}}, true, -1, {}},
      {"a class whose info fails is skipped", {{Audio, "X", "Fx", 1, true}, {Audio, "Y", "Fx", 2}}, true, -1,
       {{L"Y", pkVst3Effect}}},
      {"a negative class count means none", {{Audio, "X", "Fx", 1}}, true, -5, {}},
      {"no classes", {}, true, -1, {}},
  };
  for (const TCase& C : Cases) {
    const TFound F = Enumerate(C.Classes, C.HasFactory2, C.Count);
    // The result is true exactly when at least one record was added, so an empty list or one of
    // only unusable classes gives false.
    EXPECT_EQ(F.Result, !C.Expected.empty()) << C.What;
    // Compared as a list, so records must come in the factory's class order.
    std::vector<std::pair<String, uint8_t>> Got;
    for (const TPluginScanResult& R : F.Records) Got.push_back({R.Name, R.Kind});
    EXPECT_EQ(Got, C.Expected) << C.What;
  }
}

}  // namespace
