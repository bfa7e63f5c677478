// The back ends mwbench measures, registered before its first command as every program registers
// the back ends it links.
#include "afs/ftp/ftp_backend.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/mtp/mtp_backend.h"
#include "afs/native/native.h"
#include "afs/sftp/sftp_backend.h"

namespace
{
const bool backEndsRegistered = [] {
    mrq::registerBackEnd(mrq::nativeBackEnd());
    mrq::registerBackEnd(mrq::ftpBackEnd());
    mrq::registerBackEnd(mrq::sftpBackEnd());
    mrq::registerBackEnd(mrq::gdriveBackEnd());
    mrq::registerBackEnd(mrq::mtpBackEnd());
    return true;
}();
}
