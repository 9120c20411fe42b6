// The message table (messages.h).
#include "messages.h"

namespace second_pass {

namespace {

// Each entry pairs the language number the interface module passes with that language's text; the
// lookup matches the number exactly.
struct Message {
  DWORD language;
  const char16_t* text;
};

// The order only matters if a number appeared twice, because the lookup returns the first match.
constexpr Message kMessages[] = {
    {1036, u"Espace disponible insuffisant sur le disque dur."},
    {1031, u"Nicht genügend freier Speicherplatz auf dem Laufwerk."},
    {1043, u"Niet voldoende vrije ruimte op uw harde schijf."},
    {1040, u"Spazio sul disco fisso insufficiente."},
    {1034, u"No hay espacio vacío suficiente en el disco duro."},
    {1044, u"Ikke nok ledig plass på harddisken."},
    {1053, u"Inte tillräckligt med ledigt utrymme på din hårddisk."},
    {1030, u"Ikke tilstrækkelig plads på harddisken."},
    {2070, u"Não existe espaço suficiente no disco rígido."},
    {1035, u"NKiintolevyllä ei ole tarpeeksi vapaata tilaa."},
    {1029, u"Na vašem disku není dostatek volného místa."},
    {1038, u"Kevés memóriahely a merevlemezen"},
    {1045, u"Za mało miejsca na dysku twardym."},
    {1049, u"Недостаточно свободного места на жёстком диске"},
    {1041, u"ﾃﾞｨｽｸの空きが足りません。"},
    {2052, u"硬盘空间不足。"},
    {1042, u"하드 디스크의  빈 공간이 부족합니다."},
};

}  // namespace

std::u16string disk_space_message(DWORD language) {
  for (const Message& m : kMessages)
    if (m.language == language) return m.text;
  // Any number not found in the table gets this English text, including 0 or a malformed language
  // argument.
  return u"Not enough empty space on your hard disk.";
}

}  // namespace second_pass
