/*
 * Puts the disclaimer together piece by piece in one global string and returns a reference to that
 * string. The main dialog calls the builder at start and then reads the global itself, so the
 * build has to come first.
 */
#include "disclaimer.h"

std::string disclaimer_text;

const std::string& build_disclaimer() {
    // Assigned, not appended: a second call starts the text afresh instead of doubling it.
    disclaimer_text = "\n                               - - - D I S C L A I M E R - - -\n";
    disclaimer_text += "\n         ";
    disclaimer_text += "\n         ";
    disclaimer_text +=
        "\n   \"AS IS\" basis.  There is no warranty expressed or implied for the      ";
    disclaimer_text +=
        "\n    use of the KEZMOR program with respect to its quality, or fitness for    ";
    disclaimer_text += "\n   a specific purpose.  The author of KEZMOR claims no responsibility";
    disclaimer_text += "\n   for any damages caused by the use or misuse of this product.  The ";
    disclaimer_text += "\n   author will not be responsible for any losses incurred, whether ";
    disclaimer_text +=
        "\n   directly or indirectly, by the use of this product.  The user assumes      ";
    disclaimer_text +=
        "\n   FULL responsibility for its use.  Proceeding past this screen indicates    ";
    disclaimer_text += "\n   your understanding and acceptance of this disclaimer.\n";
    disclaimer_text +=
        "\n   The KEZMOR program will prompt you for a password. You must remember        ";
    disclaimer_text +=
        "\n   the password that you use!  Absolutely NO ONE will be able to decrypt    ";
    disclaimer_text += "\n   your encrypted file(s) if you forget your password!\n\n";
    // The wording matches the caller's Yes/No box, where No ends the program; other buttons would
    // need other words here.
    disclaimer_text += "\n\n   Do you accept these terms and conditions?  (Yes/No)";
    disclaimer_text += "\n   (If you accept, click YES.  Otherwise, click NO.)";
    return disclaimer_text;
}
