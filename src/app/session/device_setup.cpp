/*
 * Switches the session to the catalogue device just selected and redraws what depends on it.
 * InitSysForNewDevice copies the row into the current device and the system information fields,
 * redraws the information line, the dump and the device label, and drops the sync and signature
 * state. RefreshPGMSysInfo redraws the information line from the stored fields and the port
 * number, and InitSysForNewDevice calls it when the row is found.
 */
#include "app/session/device_setup.h"

#include "app/session/session.h"
#include "app/texts/common_texts.h"
#include "app/texts/dialog_texts.h"
#include "data/dump.h"
#include "text/text.h"

namespace corvane::app {

void InitSysForNewDevice(Session& session) {
  devices::CurrentDevice& device = session.device;
  platform::MainView& view = session.view();
  const devices::DeviceRecord* row =
      devices::FindDeviceByIndex(session.deviceTable, device.SelectedDeviceIndex);
  // With an unknown index, the current device is left unchanged and a message is shown, but the
  // dump and label are still redrawn with the old capacity.
  if (row != nullptr) {
    // The whole current device is replaced from the row, capacity included, before the dump below
    // is sized by it.
    device = devices::CurrentDeviceOf(*row);
    session.sysInfo.SysInfoDeviceType = devices::PaddedDeviceClassText(row->DeviceTypeID);
    session.sysInfo.SysInfoManufacture = devices::MakerName(row->ManufactureID);
    session.sysInfo.SysInfoDeviceName = row->DeviceName;
    RefreshPGMSysInfo(session);
  } else {
    view.ShowMessage({text::Tr(kUnknownDeviceText), text::Tr(session.edition.title)});
  }
  view.SetOperationLine(text::Format(kSetUpHeadText, {data::BufferHeadBytes(session.buffer)}));
  view.SetDumpText(data::DisplayDataBuff(session.buffer, device.DeviceCapacity,
                                         session.edition.dumpLayout, view));
  // The sync state and the signature flag are both cleared, so the next command must reach and
  // identify the new device again.
  ForgetDeviceSync(session);
  device.SignatureChecked = false;
  view.SetDeviceLabel(DeviceLabel(session), platform::DeviceLabelColour::Yellow);
}

void RefreshPGMSysInfo(Session& session) {
  // The class's words are the interface language's of the moment, as the rest of the lines.
  if (const auto* row =
          devices::FindDeviceByIndex(session.deviceTable, session.device.SelectedDeviceIndex)) {
    session.sysInfo.SysInfoDeviceType = devices::PaddedDeviceClassText(row->DeviceTypeID);
  }
  const SystemInformation& info = session.sysInfo;
  // Lines are joined with "\r\n": the file name, then the device, then the port line.
  std::string text = info.SysInfoFileName + "\r\n";
  text += text::Format(kSysInfoDeviceLine,
                       {info.SysInfoDeviceType, info.SysInfoManufacture, info.SysInfoDeviceName}) +
          "\r\n";
  text += text::Format(kSysInfoPortLine, {std::to_string(session.commPort.SysInfoPortNo()),
                                          text::Tr(info.AdapterNeeded ? kYesAnswer : kNoAnswer)});
  session.view().SetSysInformation(text);
}

}  // namespace corvane::app
