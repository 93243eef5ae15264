#include "app/Texts.h"

#include <map>
#include <stdexcept>

namespace brenvik {

const std::string& LoadText(TextId id) {
    static const std::map<int, std::string> table = {
        {kTextDefaultHint, "Przesu\xf1 mysz na obiekt aby otrzyma\xe6 podpowied\x9f."},
        {kTextSettingsKey, "Software\\Morvane"},
        {kTextTargetClass, "TMain865D2C3C09434DF4AFA2EDF18B0423EA"},
        {kTextTargetClassAlternative, "TMain865D2C3C09434DF4AFA2EDF18B0423EB"},
        {kTextAppTitle, "Brenvik"},
        {kTextImportProgress, "Wprowadzono %d szt."},
        {kTextTargetMissing, "System Veltra II nie jest aktywny. Przed wprowadzeniem informacji uruchom Veltra II."},
        {kTextImportSummary, "Zaimportowano %d kod(\xf3w) z czego %d odrzucono."},
        {kTextCollectorSilent, "Brak po\xb3\xb9" "czenia z kolektorem danych!"},
        // "Veltra II was closed or stopped responding during the import. %d code(s) were typed in; the rest
        // is still in the collector."
        {kTextTargetVanished, "System Veltra II zosta\xb3 zamkni\xeaty lub przesta\xb3 odpowiada\xe6 w trakcie "
                              "importu. Wprowadzono %d kod(\xf3w), pozosta\xb3" "e kody s\xb9 nadal w kolektorze."},
        // "Veltra II runs with administrator rights and refuses the codes Brenvik sends. Start Veltra II without
        // them (or Brenvik with the same rights) and import again. %d code(s) were typed in; the rest ..."
        {kTextTargetRefuses, "System Veltra II dzia\xb3" "a z uprawnieniami administratora i odrzuca kody wysy\xb3"
                             "ane przez Brenvik. Uruchom Veltra II bez uprawnie\xf1 administratora (albo Brenvik z "
                             "takimi samymi uprawnieniami) i pon\xf3w import. Wprowadzono %d kod(\xf3w), pozosta\xb3"
                             "e kody s\xb9 nadal w kolektorze."},
        // "Cannot open the port %s: %s. Check that the collector's cradle is connected, that the right port is
        // chosen and that no other program uses it, then import again."
        {kTextPortUnavailable, "Nie mo\xbfna otworzy\xe6 portu \x84%s\x94: %s.\n\nSprawd\x9f, czy stacja kolektora jest "
                               "pod\xb3\xb9" "czona, czy wybrano w\xb3" "a\x9c" "ciwy port i czy nie zajmuje go inny "
                               "program, a nast\xeapnie pon\xf3w import."},
        // "it is not on this computer's list of serial ports"
        {kTextPortNotInstalled, "nie ma go na li\x9c" "cie port\xf3w szeregowych tego komputera"},
        // "The collector on port %s does not answer. Check that it is switched on and sits well in its cradle
        // and that the right port is chosen, then import again."
        {kTextCollectorAsleep, "Kolektor danych na porcie \x84%s\x94 nie odpowiada.\n\nSprawd\x9f, czy kolektor jest "
                               "w\xb3\xb9" "czony i dobrze w\xb3o\xbfony do stacji oraz czy wybrano w\xb3" "a\x9c"
                               "ciwy port, a nast\xeapnie pon\xf3w import."},
        // "The import was stopped because Brenvik is closing. %d code(s) were typed in; the rest ..."
        {kTextImportStopped, "Import przerwano, poniewa\xbf Brenvik jest zamykany. Wprowadzono %d kod(\xf3w), "
                             "pozosta\xb3" "e kody s\xb9 nadal w kolektorze."},
        // "The journal of this import could not be written (folder %LOCALAPPDATA%\Brenvik\Imports). The import
        // ran without a journal."
        {kTextJournalUnwritable, "Nie mo\xbfna zapisa\xe6 dziennika tego importu (folder "
                                 "%LOCALAPPDATA%\\Brenvik\\Imports). Import przebieg\xb3 bez dziennika."},
        // "Codes are being imported into Veltra II. Wait until the import ends."
        {kTextSessionEndHeld, "Trwa import kod\xf3w do systemu Veltra II. Zaczekaj, a\xbf si\xea zako\xf1" "czy."},
    };
    return table.at(id);
}

}  // namespace brenvik
