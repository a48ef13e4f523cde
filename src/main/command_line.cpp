#include "main/command_line.h"

#include "platform/version.h"

namespace kovarel {

CommandLineRequest parse_command_line(const std::vector<std::string_view>& arguments) {
    RunConsole run;
    for (const std::string_view argument : arguments) {
        // --version and --help win over anything else, as most programs do.
        if (argument == "--version" || argument == "-V") return ShowVersion{};
        if (argument == "--help" || argument == "-h") return ShowHelp{};
    }
    for (const std::string_view argument : arguments) {
        if (argument == "--user-data-folder") {
            run.user_data_folder = true;
        } else {
            return CommandLineError{"kovarel : option inconnue « " + std::string(argument) +
                                    " » (kovarel --help donne la liste)"};
        }
    }
    return run;
}

std::string command_line_help() {
    return "Kovarel " + version_text() +
           " : console de commande des transceivers Icom (CI-V).\n"
           "\n"
           "Utilisation : kovarel [--user-data-folder]\n"
           "              kovarel --version | --help\n"
           "\n"
           "Sans option, le dossier de travail (memories.db, info.txt, samples/, l'historique du\n"
           "waterfall) est le dossier courant.\n"
           "\n"
           "  --user-data-folder  travailler dans le dossier de données de l'utilisateur\n"
           "                      ($XDG_DATA_HOME/kovarel, par défaut ~/.local/share/kovarel ;\n"
           "                      %LOCALAPPDATA%\\Kovarel sous Windows), créé au premier\n"
           "                      démarrage ; sauf si le dossier courant contient déjà\n"
           "                      memories.db, qui reste alors le dossier de travail\n"
           "                      (le lanceur du menu passe cette option)\n"
           "  -V, --version       afficher la version et quitter\n"
           "  -h, --help          afficher cette aide et quitter\n";
}

} // namespace kovarel
