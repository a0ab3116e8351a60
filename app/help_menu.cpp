// The Help menu's commands.

#include <string>

#include "about_dlg.h"
#include "kezmor_dlg.h"
#include "runtime/crt.h"

// The second step quotes the label of the Select File button, so renaming that button in the
// dialog template means changing this text too. The leading tabs set continuation lines under the
// step's words rather than under its number.
void CKezmorDlg::OnHelpDirections() {
    std::string text = "(1)\tEnter a password that you will use to encrypt files.\n";
    text += "\tThe best password is something that is easy to remember but, \n";
    text += "\tat the same time, something that can not be found in a dictionary.\n";
    text += "\tAfter you select a password, it is recommended that you use that\n";
    text += "\tsame password for any file you encrypt with KEZMOR.\n\n";
    text += "(2)\tSelect a file to encrypt/decrypt with the 'Select File' button\n";
    text += "\tand follow the prompt.\n\n";
    MessageBox(text.c_str(), "KEZMOR Directions", MB_ICONINFORMATION);
}

// The text describes the file format to the user: by its figures a file of 1000 bytes becomes one
// of 1020, with a name ending in an exclamation mark. A change to the header's size or to the
// naming has to be carried over to these lines.
void CKezmorDlg::OnHelpTechnicalInfo() {
    std::string text = "KEZMOR provides strong encryption for files that users want to keep\n";
    text += "private.  KEZMOR encrypts and decrypts any type of file.  Examples\n";
    text += "of files that can be encrypted by KEZMOR include ZIP files, \n";
    text += "executable files, binary files, text files, sound files, MPG and AVI files,\n";
    text += "image files (JPG, GIF, BMP), etc.\n\n";
    text += "KEZMOR was written for the Windows 95 environment.\n";
    text += "A mouse is required.  Hardware recommendation for this\n";
    text += "program: PENTIUM processor.\n\n";
    text += "All KEZMOR-encrypted files should be considered binary files. \n";
    text += "Files encrypted by KEZMOR are not executable files.\n\n";
    text += "The user password is case sensitive.  The user password is \n";
    text += "converted to a long password and then the input file is \n";
    text += "encrypted.  The user password is never stored in the output\n";
    text += "file or on the disk. Thus, the resulting file is very secure.\n\n";
    text += "CAUTION:  There is no way to reconstruct the password if it\n";
    text += "is forgotten.\n\n";
    text += "Every KEZMOR-encrypted file is 20 bytes longer than the original file.\n";
    text += "Those bytes contain ID information. All KEZMOR encrypted files have\n";
    text += "an exclamation mark as the last byte of the file name.\n\n";
    MessageBox(text.c_str(), "KEZMOR Technical Information", MB_ICONINFORMATION);
}

// DoModal returns once the box has closed, so a local object lives long enough. The system menu's
// entry opens the same box through OnSysCommand.
void CKezmorDlg::OnHelpAbout() {
    CAboutDlg about;
    about.DoModal();
}

// Ends the process from inside the handler with status 0, as the Exit button does, without going
// back through the dialog's DoModal.
void CKezmorDlg::OnHelpExit() {
    crt::exit(0);
}
