/*
 * Publishes the save data and its records to the scripts as five classes. Template helpers turn
 * member pointers into script properties, while arrays and names go through methods. The record
 * getters return copies, so a script reads a record, changes its copy and stores it back with the
 * matching setter. Indices follow two policies: record arrays raise a script error on a bad index,
 * while the unlock flags ignore it or read false. Names pass through CopyNameField and
 * NameFieldText, which keep them within their fixed fields.
 */
#include "bind/SqSaveDataClasses.h"

#include "SaveData.h"

#include "mox/DebugTrace.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace Sample {
namespace {

// The index itself when 0 <= index < count; a script error naming the method otherwise.
int Checked(const char* method, int index, int count) {
    // With a count of 5, index 5 raises "GetStage: index 5 is outside 0..4" when the method is
    // GetStage. Valid indices are returned, so the check can sit inside the subscript and run
    // before the array is touched.
    if (index < 0 || index >= count)
        throw Sqrat::ScriptError(std::string(method) + ": index " + std::to_string(index) +
                                 " is outside 0.." + std::to_string(count - 1));
    return index;
}

// A flag of an unlock table: set only inside it, false outside it.
void SetFlag(bool* flags, int count, int index) {
    // There is no value argument, so the methods built on this can raise a flag but not lower it.
    if (index >= 0 && index < count) flags[index] = true;
}
// The range tests come first, and && keeps the array from being read when they fail.
bool GetFlag(const bool* flags, int count, int index) { return index >= 0 && index < count && flags[index]; }

// An integer property: read with the field's own width and sign, written as its low bits.
template <class T, class V>
void IntegerProperty(Sqrat::Class<T>& cls, const char* name, V T::*field) {
    // bool is refused because std::make_unsigned has no form for it. Such fields go through
    // FlagProperty.
    static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>, "an integer field");
    cls.Prop(
        name, [field](T& self) -> V { return self.*field; },
        [field](T& self, int value) {
            // The value goes through the unsigned type first, so that it is reduced to the field's
            // width by wrapping. For a signed 8-bit field 200 stays 200 as unsigned and reads back
            // as -56, while 300 becomes 44. Out-of-range values are not reported.
            self.*field = static_cast<V>(static_cast<std::make_unsigned_t<V>>(value));
        });
}

// The counterpart of IntegerProperty for bool fields, which need no width or sign handling.
template <class T>
void FlagProperty(Sqrat::Class<T>& cls, const char* name, bool T::*field) {
    cls.Prop(
        name, [field](T& self) { return self.*field; },
        [field](T& self, bool value) { self.*field = value; });
}

// GetName and SetName of a record with a name field.
template <class T>
void NameMethods(Sqrat::Class<T>& cls) {
    // sizeof is taken of the member itself, so name has to be a char array in the record. With a
    // pointer it would give the pointer's size and cut names at the wrong length.
    cls.Func("SetName", [](T& self, const char* name) { CopyNameField(self.name, sizeof self.name, name); });
    cls.Func("GetName", [](T& self) { return NameFieldText(self.name, sizeof self.name); });
}

void BindSaveData(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<SaveData> cls(vm, "SQ_SaveData");
// #field makes the script's property name out of the member's name, so renaming a member of
// SaveData also renames what the scripts must use. The same holds for the BaseStatus list.
#define QZ_SAVE_INTEGER(field) IntegerProperty(cls, #field, &SaveData::field);
#define QZ_SAVE_FLAG(field) FlagProperty(cls, #field, &SaveData::field);
    QZ_SAVE_INTEGER(VolumeSE)
    QZ_SAVE_INTEGER(VolumeBGM)
    QZ_SAVE_INTEGER(TextSpeed)
    QZ_SAVE_INTEGER(UIColor)
    QZ_SAVE_INTEGER(FullScreen)
    QZ_SAVE_INTEGER(Resolution)
    QZ_SAVE_INTEGER(Language)
    QZ_SAVE_INTEGER(KeyIndex)
    QZ_SAVE_INTEGER(KeyPunch)
    QZ_SAVE_INTEGER(KeyKick)
    QZ_SAVE_INTEGER(KeyJump)
    QZ_SAVE_INTEGER(Key2Index)
    QZ_SAVE_INTEGER(Key2Punch)
    QZ_SAVE_INTEGER(Key2Kick)
    QZ_SAVE_INTEGER(Key2Jump)
    QZ_SAVE_INTEGER(Key3Index)
    QZ_SAVE_INTEGER(Key3Punch)
    QZ_SAVE_INTEGER(Key3Kick)
    QZ_SAVE_INTEGER(Key3Jump)
    QZ_SAVE_INTEGER(Key4Index)
    QZ_SAVE_INTEGER(Key4Punch)
    QZ_SAVE_INTEGER(Key4Kick)
    QZ_SAVE_INTEGER(Key4Jump)
    QZ_SAVE_INTEGER(Single_StoryId)
    QZ_SAVE_INTEGER(Single_Difficult)
    QZ_SAVE_INTEGER(Single_Hoketu)
    QZ_SAVE_INTEGER(Single_RensyuRank)
    QZ_SAVE_FLAG(Single_AllClear)
    QZ_SAVE_FLAG(Single_New)
    QZ_SAVE_INTEGER(SingleWinCount)
    QZ_SAVE_INTEGER(FreeTotalPlayCount)
    QZ_SAVE_INTEGER(OnlineTotalPlayCountQuick)
    QZ_SAVE_INTEGER(OnlineTotalPlayCountLobby)
    QZ_SAVE_INTEGER(OnlineTotalWinCountQuick)
    QZ_SAVE_INTEGER(OnlineContinuityWinCountQuick)
    QZ_SAVE_INTEGER(DisplayScaleType)
#undef QZ_SAVE_INTEGER
#undef QZ_SAVE_FLAG

    cls.Func("GetCreateCharacter",
             [](SaveData& self, int i) {
                 // The lambda's deduced return type is a value, so the script receives a copy.
                 // Changes to it reach the save data only through SetCreateCharacter.
                 return self.CreateCharacterTable
                     .CreateCharacter[Checked("GetCreateCharacter", i, kCreateCharacterCount)];
             })
        .Func("SetCreateCharacter",
              [](SaveData& self, int i, const BaseStatus& record) {
                  self.CreateCharacterTable
                      .CreateCharacter[Checked("SetCreateCharacter", i, kCreateCharacterCount)] = record;
              })
        .Func("ClearCreateCharacter",
              [](SaveData& self, int i) {
                  // Only BodyNo changes, to -1. The entry's other fields keep their old values,
                  // and CreateCharacterNum is not adjusted, so a script that counts its characters
                  // has to update the number itself.
                  self.CreateCharacterTable
                      .CreateCharacter[Checked("ClearCreateCharacter", i, kCreateCharacterCount)]
                      .BodyNo = -1;
              })
        .Func("GetCreateCharacterNum",
              [](SaveData& self) { return self.CreateCharacterTable.CreateCharacterNum; })
        .Func("SetCreateCharacterNum",
              [](SaveData& self, int n) { self.CreateCharacterTable.CreateCharacterNum = n; })
        .Func("GetCreateTeam",
              [](SaveData& self, int i) {
                  return self.CreateTeam[Checked("GetCreateTeam", i, kCreateTeamCount)];
              })
        .Func("SetCreateTeam",
              [](SaveData& self, int i, const Createteam& team) {
                  // Copies the whole team over the entry, name and members included. The script's
                  // own record stays separate afterwards.
                  self.CreateTeam[Checked("SetCreateTeam", i, kCreateTeamCount)] = team;
              })
        .Func("GetSingleCharacter", [](SaveData& self) { return self.SingleCharacter; })
        .Func("SetSingleCharacter",
              [](SaveData& self, const BaseStatus& record) { self.SingleCharacter = record; })
        .Func("GetSingleMember",
              [](SaveData& self, int i) {
                  return self.SingleMember[Checked("GetSingleMember", i, kSingleMemberCount)];
              })
        .Func("SetSingleMember",
              [](SaveData& self, int i, const BaseStatus& record) {
                  self.SingleMember[Checked("SetSingleMember", i, kSingleMemberCount)] = record;
              })
        .Func("GetCreateCourse",
              [](SaveData& self, int i) {
                  return self.CreateCourse[Checked("GetCreateCourse", i, kCreateCourseCount)];
              })
        .Func("SetCreateCourse",
              [](SaveData& self, int i, const CreateCourse& course) {
                  self.CreateCourse[Checked("SetCreateCourse", i, kCreateCourseCount)] = course;
              })
        .Func("ClearCreateCourse",
              [](SaveData& self, int i) {
                  // Unlike ClearCreateCharacter, this replaces the complete record with a newly
                  // constructed one, so nothing of the old course remains.
                  self.CreateCourse[Checked("ClearCreateCourse", i, kCreateCourseCount)] = CreateCourse();
              })
        .Func("OpenTeam", [](SaveData& self, int i) { SetFlag(self.OpenTeam, kOpenTeamCount, i); })
        .Func("IsOpenTeam", [](SaveData& self, int i) { return GetFlag(self.OpenTeam, kOpenTeamCount, i); })
        .Func("OpenChar", [](SaveData& self, int i) { SetFlag(self.OpenChar, kOpenCharCount, i); })
        .Func("IsOpenChar", [](SaveData& self, int i) { return GetFlag(self.OpenChar, kOpenCharCount, i); })
        .Func("OpenWaza", [](SaveData& self, int i) { SetFlag(self.OpenWaza, kOpenWazaCount, i); })
        .Func("IsOpenWaza", [](SaveData& self, int i) { return GetFlag(self.OpenWaza, kOpenWazaCount, i); })
        .Func("SetFreeWinTeam",
              [](SaveData& self, int i) {
                  // Traced before the range check, so an index that SetFlag then ignores still
                  // shows up in the trace.
                  DebugTrace("SetFreeWinTeam(%d)\n", i);
                  SetFlag(self.FreeWinTeam, kFreeWinTeamCount, i);
              })
        .Func("IsFreeWinTeam",
              [](SaveData& self, int i) { return GetFlag(self.FreeWinTeam, kFreeWinTeamCount, i); })
        .Func("GetCreateTeamToPatch",
              [](SaveData& self, int i) {
                  // A separate array from CreateTeam with the same number of entries. Storing a
                  // team in one does not change the other.
                  return self.CreateTeamToPatch[Checked("GetCreateTeamToPatch", i, kCreateTeamCount)];
              })
        .Func("SetCreateTeamToPatch", [](SaveData& self, int i, const Createteam& team) {
            self.CreateTeamToPatch[Checked("SetCreateTeamToPatch", i, kCreateTeamCount)] = team;
        });
    root.Bind("SQ_SaveData", cls);
}

void BindBaseStatus(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<BaseStatus> cls(vm, "SQ_BaseStatus");
#define QZ_STATUS_INTEGER(field) IntegerProperty(cls, #field, &BaseStatus::field);
    // Lock stands in this list as a FlagProperty because it is a bool, which the integer macro
    // would reject at compile time.
    QZ_STATUS_INTEGER(BodyNo)
    QZ_STATUS_INTEGER(FaceNo)
    QZ_STATUS_INTEGER(HairNo)
    QZ_STATUS_INTEGER(HeadNo)
    QZ_STATUS_INTEGER(SkinColor)
    QZ_STATUS_INTEGER(FaceColor)
    QZ_STATUS_INTEGER(HairColor)
    QZ_STATUS_INTEGER(TairyokuMax)
    QZ_STATUS_INTEGER(Tairyoku)
    QZ_STATUS_INTEGER(Pannti)
    QZ_STATUS_INTEGER(Kikku)
    QZ_STATUS_INTEGER(Buki)
    QZ_STATUS_INTEGER(Tikara)
    QZ_STATUS_INTEGER(Subayasa)
    QZ_STATUS_INTEGER(Utareduyosa)
    QZ_STATUS_INTEGER(Tatioyogi)
    QZ_STATUS_INTEGER(Skill_0)
    QZ_STATUS_INTEGER(Skill_1)
    QZ_STATUS_INTEGER(AiType)
    FlagProperty(cls, "Lock", &BaseStatus::Lock);
    // Three parallel groups of the same eight names follow: plain, Ace_ and Award_. Properties are
    // found by name, so the order within a group does not matter to the scripts.
    QZ_STATUS_INTEGER(ExpTairyoku)
    QZ_STATUS_INTEGER(ExpPannti)
    QZ_STATUS_INTEGER(ExpKikku)
    QZ_STATUS_INTEGER(ExpBuki)
    QZ_STATUS_INTEGER(ExpTikara)
    QZ_STATUS_INTEGER(ExpSubayasa)
    QZ_STATUS_INTEGER(ExpTatioyogi)
    QZ_STATUS_INTEGER(ExpUtareduyosa)
    QZ_STATUS_INTEGER(Ace_ExpTairyoku)
    QZ_STATUS_INTEGER(Ace_ExpPannti)
    QZ_STATUS_INTEGER(Ace_ExpKikku)
    QZ_STATUS_INTEGER(Ace_ExpBuki)
    QZ_STATUS_INTEGER(Ace_ExpTikara)
    QZ_STATUS_INTEGER(Ace_ExpSubayasa)
    QZ_STATUS_INTEGER(Ace_ExpTatioyogi)
    QZ_STATUS_INTEGER(Ace_ExpUtareduyosa)
    QZ_STATUS_INTEGER(Award_ExpTairyoku)
    QZ_STATUS_INTEGER(Award_ExpPannti)
    QZ_STATUS_INTEGER(Award_ExpKikku)
    QZ_STATUS_INTEGER(Award_ExpBuki)
    QZ_STATUS_INTEGER(Award_ExpTikara)
    QZ_STATUS_INTEGER(Award_ExpSubayasa)
    QZ_STATUS_INTEGER(Award_ExpTatioyogi)
    QZ_STATUS_INTEGER(Award_ExpUtareduyosa)
#undef QZ_STATUS_INTEGER
    NameMethods(cls);
    root.Bind("SQ_BaseStatus", cls);
}

void BindCreateteam(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<Createteam> cls(vm, "SQ_Createteam");
    NameMethods(cls);
    cls.Func("SetMember",
             [](Createteam& self, int i, int number, bool isEdit) {
                 // Checked once, before either array is written, so a bad index throws without
                 // leaving a number stored without its edit flag.
                 const int slot = Checked("SetMember", i, kTeamMemberCount);
                 // Keeps the low 16 bits: -1 stays -1, but 65535 also becomes -1, the number
                 // ClearMember writes, and 40000 reads back as -25536.
                 self.member[slot] = static_cast<std::int16_t>(static_cast<std::uint16_t>(number));
                 self.edit[slot] = isEdit;
             })
        .Func("GetMember",
              [](Createteam& self, int i) { return self.member[Checked("GetMember", i, kTeamMemberCount)]; })
        .Func("ClearMember",
              [](Createteam& self) {
                  for (int slot = 0; slot < kTeamMemberCount; ++slot) {
                      // A cleared slot holds -1 rather than 0, and GetMember hands that -1 to the
                      // script.
                      self.member[slot] = -1;
                      self.edit[slot] = false;
                  }
              })
        .Func("IsEditMember",
              [](Createteam& self, int i) { return self.edit[Checked("IsEditMember", i, kTeamMemberCount)]; })
        .Func("SetGirl", [](Createteam& self,
                            int n) { self.Girl = static_cast<std::int16_t>(static_cast<std::uint16_t>(n)); })
        .Func("GetGirl", [](Createteam& self) { return self.Girl; });
    root.Bind("SQ_Createteam", cls);
}

void BindCreateStage(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<CreateStage> cls(vm, "SQ_CreateStage");
    IntegerProperty(cls, "stage", &CreateStage::stage);
    FlagProperty(cls, "mirror", &CreateStage::mirror);
    IntegerProperty(cls, "item", &CreateStage::item);
    IntegerProperty(cls, "ex_param", &CreateStage::ex_param);
    root.Bind("SQ_CreateStage", cls);
}

void BindCreateCourse(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<CreateCourse> cls(vm, "SQ_CreateCourse");
    IntegerProperty(cls, "courseType", &CreateCourse::courseType);
    IntegerProperty(cls, "stageNum", &CreateCourse::stageNum);
    // The property keeps the member's spelling, and scripts have to use exactly this name.
    FlagProperty(cls, "useExtaraParam", &CreateCourse::useExtaraParam);
    IntegerProperty(cls, "ballLife", &CreateCourse::ballLife);
    NameMethods(cls);
    cls.Func("ClearStage",
             [](CreateCourse& self) {
                 // The loop variable is a reference; a copy would leave the stages unchanged. The
                 // course's name, type and stageNum are not reset.
                 for (CreateStage& stage : self.stage) stage = CreateStage();
             })
        .Func("SetStage",
              [](CreateCourse& self, int i, int stage, bool mirror, int item, int exParam) {
                  // The index is checked before the first field is written, so a bad one changes
                  // nothing. stageNum is not updated here; the script sets it through its
                  // property.
                  CreateStage& target = self.stage[Checked("SetStage", i, kCreateStageCount)];
                  target.stage = stage;
                  target.mirror = mirror;
                  target.item = item;
                  target.ex_param = exParam;
              })
        .Func("GetStage", [](CreateCourse& self, int i) {
            // Hands out a copy, so changing its properties does not alter the course. SetStage
            // writes the values back.
            return self.stage[Checked("GetStage", i, kCreateStageCount)];
        });
    root.Bind("SQ_CreateCourse", cls);
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx. 0x82 masks to 0x80 and
// matches, while the lead byte 0xE3 masks to 0xC0 and the ASCII byte 0x41 to 0x40.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Needs a size of at least 1 and a zero-terminated text that does not overlap the field, because
// the field is wiped before the text is copied.
void CopyNameField(char* field, std::size_t size, const char* text) {
    std::size_t length = std::strlen(text);
    // A text exactly as long as the field is shortened too, since one byte is kept for the
    // terminator.
    if (length >= size) {
        // text[length] is the first byte left out; if it continues a character, the cut lies
        // inside that character. Three 3-byte characters (9 bytes) in a field of 8: length starts
        // at 7, where byte 7 is a continuation, and drops to 6, where a character begins. Six
        // bytes, two whole characters, are copied.
        length = size - 1;
        // Back to the start of the character that would be cut.
        while (length > 0 && IsContinuationByte(text[length])) --length;
    }
    // Clearing the whole field supplies the terminator and removes the tail of a longer earlier
    // name.
    std::memset(field, 0, size);
    std::memcpy(field, text, length);
}

std::string NameFieldText(const char* field, std::size_t size) {
    // The search is limited to the field, so one filled to its last byte without a zero yields all
    // size bytes instead of reading past the end. CopyNameField never leaves a field in that
    // state.
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : size);
}

void RegisterSaveDataClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    // "SQ_SaveData" may come first although its methods exchange the other records, because Sqrat
    // needs those classes only when a method is called. All five must be bound before scripts use
    // them.
    BindSaveData(vm, root);
    BindBaseStatus(vm, root);
    BindCreateteam(vm, root);
    BindCreateStage(vm, root);
    BindCreateCourse(vm, root);
}

}  // namespace Sample
