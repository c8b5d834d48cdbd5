"""Names of the inverter protocols the BMS speaks, by protocol number.

The pack block's registers 0x1C76 (CAN) and 0x1C7E (RS485) hold the item
index of these lists. The real-time page and the configuration page both
show and write those registers, so both forms take their items from here: one
number has one name wherever it is set.
"""

RS485_PROTOCOLS = ["派能", "古瑞瓦特", "日月元", "鹏程", "德业", "英威腾", "硕日", "IY-Power", "SMK", "沛城",
                   "汇能精电", "三科", "扩展协议6", "扩展协议7", "扩展协议8", "扩展协议9"]
CAN_PROTOCOLS = ["派能", "古瑞瓦特", "固德威", "首航", "维克创", "日月元", "鹏程", "德业", "锦浪", "艾斯玛",
                 "南京欧陆", "硕日", "英威腾", "索瑞德", "美世乐", "爱士维"]
