/*
 * Sets the session up for the device chosen by index. It copies the device table's row into the
 * current device and the system information and refreshes that text. It then shows the buffer's
 * first bytes and its dump for the capacity. Any programmer sync is forgotten, the signature is
 * marked unchecked, and the device label turns yellow. RefreshPGMSysInfo builds the three-line
 * information text from the file name, the device fields, the port number and the adapter flag.
 */
#include "app/device_setup.h"

#include "app/device_commands.h"
#include "app/session.h"
#include "data/dump.h"

namespace corvane::app {

namespace {
constexpr const char* kUnknownDeviceText = "未知的器件类型.系统出错";
constexpr const char* kSetUpHeadPrefix = "打开编程数据文件，起始6单元内容为:";
}  // namespace

void InitSysForNewDevice(Session& session) {
  devices::CurrentDevice& device = session.device;
  platform::MainView& view = session.view();
  const devices::DeviceRecord* row =
      devices::FindDeviceByIndex(session.deviceTable, device.SelectedDeviceIndex);
  // For an index with no row, only the box is shown. The current device keeps its old values, and
  // the dump below uses its old capacity.
  if (row != nullptr) {
    device = devices::CurrentDeviceOf(*row);
    session.sysInfo.SysInfoDeviceType = devices::PaddedDeviceClassText(row->DeviceTypeID);
    session.sysInfo.SysInfoManufacture = devices::MakerName(row->ManufactureID);
    session.sysInfo.SysInfoDeviceName = row->DeviceName;
    session.deviceLabel = row->DeviceName;
    RefreshPGMSysInfo(session);
  } else {
    view.ShowMessage({kUnknownDeviceText, text::Tr(session.edition.title)});
  }
  view.SetOperationLine(data::DataBuffHeadText(kSetUpHeadPrefix, session.buffer));
  view.SetDumpText(data::DisplayDataBuff(session.buffer, device.DeviceCapacity,
                                         session.edition.dumpLayout, view));
  // Runs for every selection, known or not, so the device afterwards counts as unsynced and its
  // signature as unchecked.
  ForgetDeviceSync(session);
  device.SignatureChecked = false;
  view.SetDeviceLabel(session.deviceLabel, platform::DeviceLabelColour::Yellow);
}

void RefreshPGMSysInfo(Session& session) {
  const SystemInformation& info = session.sysInfo;
  std::string text = info.SysInfoFileName + "\r\n";
  text += "器件类别：" + info.SysInfoDeviceType + " 制造厂商：" + info.SysInfoManufacture +
          "  器件名称：" + info.SysInfoDeviceName + "\r\n";
  // The third line: the port as "Com" plus its number, nine spaces, then whether an adapter is
  // needed.
  text += "通讯端口号：Com" + std::to_string(session.commPort.SysInfoPortNo()) +
          std::string(9, ' ') + (info.AdapterNeeded ? "是否需适配器：是" : "是否需适配器：否");
  session.view().SetSysInformation(text);
}

}  // namespace corvane::app
